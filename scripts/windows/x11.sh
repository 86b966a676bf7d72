# shellcheck shell=bash
# Sourced by scripts/check-windows.sh: the X side. Each prefix has an X
# server of this script's own, so that the two prefixes' checks run side by
# side and no window of one is taken for the other's; windows are found by
# their titles and their programs, and driven with xdotool as a user would.
# The waits are wait_until's (scripts/checks.sh), in real time; one that
# runs out ends the check by errexit, saying what it waited for.

# shellcheck source=scripts/windows/run-facts.sh
[ -n "${run:-}" ] || source scripts/windows/run-facts.sh

# The program's window, as xwininfo shows it: its title, then its program.
readonly program_window="\"$name\": (\"$exe\" \"$exe\")"

# The pids of the X servers started here.
xvfb_pids=()

# Starts the X server of the prefix $1, which names its display in the
# run's folder. It must not reset when its last client leaves, as an X
# server does by default: a check that connects just then, between two
# Wine runs, is refused ("unable to open display").
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$run/$1.display" 2>"$run/$1.xvfb.log" &
  xvfb_pids+=($!)
}
# The display of the prefix $1, once its X server has named it.
display_named() {
  [ -s "$run/$1.display" ] || { echo "no display named; Xvfb said: $(cat "$run/$1.xvfb.log")" && return 1; }
  echo ":$(cat "$run/$1.display")"
}
# Waits for the display of the prefix $1.
await_display() {
  note "DISPLAY=$(wait_until "$display_timeout_s" "Xvfb to name the display of $1" display_named "$1")"
}
# Makes the display of the prefix $1 this shell's.
use_display() {
  DISPLAY="$(display_named "$1")"
  export DISPLAY
}
# Ends the X servers started here.
stop_displays() {
  local pid
  for pid in "${xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

# The X windows whose lines in xwininfo's list hold the text $1 anywhere,
# one a line; nothing where there is none. Fails where the X server does
# not answer, which must not pass for "no such window".
windows_of() {
  local windows
  windows="$(xwininfo -root -children)" || fail "xwininfo could not list the windows"
  awk -v text="$1" 'index($0, text) {print $1}' <<<"$windows"
}
# The first of the windows_of $1 that is shown: mapped, and so of its own
# size (one caught before is not). Else how many there are, none shown.
shown_window() {
  local windows window
  windows="$(windows_of "$1")"
  for window in $windows; do
    if [ "$(xwininfo -id "$window" 2>/dev/null | sed -n 's/^ *Map State: //p')" = IsViewable ]; then
      echo "$window"
      return 0
    fi
  done
  echo "$(wc -w <<<"$windows") such windows, none shown"
  return 1
}
# The X window titled $1, waited for.
await_window() {
  wait_until "$setup_timeout_s" "a window titled $1, shown" shown_window "\"$1"
}
# Presses Enter in the window $1 on the page named $2.
press_enter() {
  timeout 10 xdotool windowfocus --sync "$1" key Return || fail "xdotool could not press Enter on the $2 page"
}

# The process $1 is a program of the prefix $2.
in_prefix() {
  tr '\0' '\n' 2>/dev/null <"/proc/$1/environ" | grep -qxF "WINEPREFIX=$(prefix_folder "$2")"
}
# A process of the program in the prefix $1, or its window: what it is, or
# that the X server did not answer; fails where neither shows.
program_seen() {
  local process window
  for process in /proc/[0-9]*; do
    grep -qaF "$exe" 2>/dev/null <"$process/cmdline" || continue
    in_prefix "${process#/proc/}" "$1" || continue
    echo "the program's process ${process#/proc/} ran"
    return 0
  done
  window="$(windows_of "$program_window" 2>&1)" || { echo "$window" && return 0; }
  [ -n "$window" ] && echo "the program's window ${window//$'\n'/, } showed"
}
# Nothing of the program shows in the prefix $1, neither a process nor a
# window, for the whole time in which a program started by $2 would.
nothing_started() {
  local seen
  if seen="$(wait_until "$nothing_started_s" "the program" program_seen "$1" 2>/dev/null)"; then
    fail "after $2, $seen"
  fi
}
# The process $1 has ended.
has_ended() {
  ! kill -0 "$1" 2>/dev/null || { echo "the process $1 runs" && return 1; }
}

# Waits for the program's window in the prefix $1 to be shown, then closes
# it with Alt+F4 as a user would. With KARGOMER_WINDOWS_SCREENSHOT=PATH,
# saves the screen with it as PATH.<prefix folder>.png.
close_program() {
  local prefix="$1" window program_pid
  window="$(wait_until "$window_timeout_s" "a window titled $name, shown" shown_window "$program_window")"
  program_pid="$(xdotool getwindowpid "$window")"
  # Only a program of this check's prefix is this check's to end.
  in_prefix "$program_pid" "$prefix" || fail "the window $window is not of a program in the prefix $prefix"
  note "$(xwininfo -id "$window" | sed -n 's/^xwininfo: //p; s/^ *\(Width\|Height\): /  \1: /p')"
  if [ -n "${KARGOMER_WINDOWS_SCREENSHOT:-}" ]; then
    import -window root "$KARGOMER_WINDOWS_SCREENSHOT.$(basename "$(prefix_folder "$prefix")").png"
  fi
  # A program that fails soon after its window shows would end meanwhile.
  sleep 1
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended on its own"
  timeout 10 xdotool windowfocus --sync "$window" key alt+F4 || fail "xdotool could not give the window the focus and Alt+F4"
  if ! wait_until "$end_timeout_s" "the program to end on Alt+F4" has_ended "$program_pid"; then
    kill "$program_pid" 2>/dev/null || true
    exit 1
  fi
}
