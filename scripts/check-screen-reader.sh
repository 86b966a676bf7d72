#!/usr/bin/env bash
# What a blind user hears: Debian's Orca, headless, drives the Qt window and
# the single-file page in Firefox ESR by keys, and what it said, read from
# its debug log (one "SPEECH OUTPUT" line per utterance), is judged. It runs
# under an Xvfb of its own and on buses of its own: a D-Bus session, the
# accessibility bus, and speech-dispatcher with espeak-ng writing its sound
# to libao's null device.
#
#   scripts/check-screen-reader.sh              the Qt program of build/ (built
#                                               when missing) and the page of
#                                               build-web/ (./package.sh web
#                                               when missing)
#   scripts/check-screen-reader.sh --app FILE   another Qt program, in its
#                                               build tree (BUILD/app/kargomer,
#                                               beside BUILD/layout.json)
#   scripts/check-screen-reader.sh --page FILE  another single-file page
#   scripts/check-screen-reader.sh --no-page    the Qt program alone
#
# Prints one line per check as scripts/checks.sh has them and closes with
# "screen-reader: N passed, N failed"; fails when any check failed. Orca's
# whole log stays in KARGOMER_ORCA_LOG where that is set. Stops what it
# started, by pid.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
here="$root/tests/screen_reader"
# shellcheck source=scripts/checks.sh
source "$root/scripts/checks.sh"

# Orca's answers come within this many seconds of a key, a slow machine's
# included; a window or a browser within the longer time.
readonly said_within=10 started_within=60

readonly message_tries=3

usage() {
  echo "usage: $0 [--app FILE] [--page FILE | --no-page]" >&2
  exit 2
}

fail() {
  echo "check-screen-reader: FAILED: $*" >&2
  exit 1
}

# --- what Orca said ---------------------------------------------------------

# Every utterance in Orca's log so far, one a line, its own line breaks and
# runs of spaces made one space.
utterances() {
  awk '
    /SPEECH OUTPUT: \047/ { text = $0; sub(/.*SPEECH OUTPUT: \047/, "", text); open = 1 }
    !/SPEECH OUTPUT: \047/ && open { text = text " " $0 }
    open && text ~ /\047 ?\{.*\}$/ {
      sub(/\047 ?\{.*\}$/, "", text); gsub(/[[:space:]]+/, " ", text); print text; open = 0
    }' "$orca_log"
}

# How many utterances Orca has made: a mark for said_since.
said_count() {
  utterances | wc -l
}

# The utterances after the mark $1.
said_since() {
  utterances | tail -n +"$(($1 + 1))"
}

# Succeeds once Orca has said, since the mark $1, an utterance that holds
# the text $2 (spaces compared as one), and prints it; else prints what it
# said since.
said_after() {
  local mark=$1 text found
  text="$(tr -s ' ' <<<"$2")"
  if found="$(said_since "$mark" | grep -F -- "$text")"; then
    head -n 1 <<<"$found"
    return 0
  fi
  said_since "$mark" | tail -n 5 | paste -sd '|'
  return 1
}

# Waits until Orca has said the text $2 since the mark $1.
wait_said() {
  wait_until "$said_within" "Orca to say «$2»" said_after "$1" "$2" >/dev/null
}

# Presses the keys $@ in the focused window, one after another.
keys() {
  xdotool key --delay 50 "$@"
}

# The text in the box of the application $1 that is named $2, as the
# accessibility bus shows it (see box_text.py).
box_text() {
  /usr/bin/python3 "$here/box_text.py" "$1" "$2"
}

# --- the window's controls, from the layout table ----------------------------

# The layout's facts $1, of the case $2 where they have cases (see
# layout_facts.py).
layout_facts() {
  /usr/bin/python3 "$here/layout_facts.py" "$layout" "$@"
}

# The caption of the control $1 of the layout, a button's own text.
name_of() {
  awk -F '\t' -v control="$1" '$1 == control { print $2 }' <<<"$controls"
}

# How many Tabs lead from the first focus to the control $1.
tabs_to() {
  awk -F '\t' -v control="$1" '$1 == control { print NR - 1 }' <<<"$controls"
}

# --- moving about the window by keys ----------------------------------------

# The control that has the focus, as the keys pressed have moved it, kept
# in a file: each check runs in a subshell of its own.
at() {
  cat "$work/at"
}
now_at() {
  echo "$1" >"$work/at"
}

# Moves the focus from where it is to the control $1: by Tab forwards,
# by Shift+Tab back, never round past the ends (a page's Tab leaves it
# there for the browser's own controls). Each key waits for Orca to follow
# the focus, so that Orca is where the keys are.
go_to() {
  local from to key
  from="$(tabs_to "$(at)")" to="$(tabs_to "$1")"
  while [ "$from" -ne "$to" ]; do
    if [ "$from" -lt "$to" ]; then key=Tab from=$((from + 1)); else key=shift+Tab from=$((from - 1)); fi
    press_and_wait "$key"
  done
  now_at "$1"
}

# Presses the key $1 and waits for Orca to say more than the key's name.
press_and_wait() {
  local mark
  mark="$(said_count)"
  keys "$1"
  wait_until "$said_within" "Orca to answer $1" said_beyond_keys "$mark"
}

# Succeeds once Orca has said, since the mark $1, more than the names of
# keys (which its log ends with a space) and a box's selection undone.
said_beyond_keys() {
  said_since "$1" | grep -q -v -e ' $' -e '^Text unselected\.$'
}

# Types the text $2 over the whole text of the box $1.
enter() {
  go_to "$1"
  keys ctrl+a
  xdotool type --delay 50 -- "$2"
}

# --- the checks, the same for both editions ----------------------------------

# Succeeds once an utterance since the mark $1 starts with the name $2,
# followed by a word (its role) or by the utterance's end; else prints
# the last few said.
said_starting() {
  said_since "$1" | awk -v name="$2" '
    index($0, name " ") == 1 || $0 == name || $0 == name "." { found = 1 }
    END { exit !found }' || { said_since "$1" | tail -n 5 | paste -sd '|' && return 1; }
}

# Every box, reached by Tab from the first focus to the last control, is
# announced by its caption, first in the utterance; the buttons are passed.
check_tab_names() {
  local control name kind mark problems=''
  while IFS=$'\t' read -r control name kind; do
    mark="$(said_count)"
    go_to "$control"
    [ "$kind" != Button ] || continue
    if ! wait_until "$said_within" "«$name» at the focus" said_starting "$mark" "$name" >/dev/null 2>&1; then
      problems+="«$name» was not announced first when Tab reached it; said: $(said_since "$mark" | paste -sd '|')"$'\n'
    fi
  done < <(tail -n +2 <<<"$controls")
  [ -z "$problems" ] || { printf '%s' "$problems" && return 1; }
}

# After «РАСЧЕТ», both results are spoken with their captions and the
# numbers that then stand in their boxes, read from the application $1. The
# wall is given a new thickness first, so that the numbers change.
check_results_spoken() {
  local app=$1 mark said box number problems=''
  enter Text2 5
  go_to Command1
  mark="$(said_count)"
  keys space
  said="$(wait_until "$said_within" "the results after «$(name_of Command1)»" \
    said_after "$mark" "$(name_of Text5):")" || { echo "$said" && return 1; }
  note "said after «$(name_of Command1)»: $said"
  for box in Text4 Text5; do
    number="$(box_text "$app" "$(name_of "$box")")"
    grep -qF -- "$(name_of "$box"): $number." <<<"$said" ||
      problems+="not «$(name_of "$box"): $number.», which its box holds"$'\n'
  done
  enter Text2 6
  [ -z "$problems" ] || { printf 'said: %s\n%s' "$said" "$problems" && return 1; }
}

# Presses Space on the control $1, then waits for each message $2... to be
# spoken as it opens, and dismisses it with Enter.
messages_spoken() {
  local button=$1 message mark windowed=false line
  shift
  go_to "$button"
  mark="$(said_count)"
  keys space
  for message; do
    wait_said "$mark" "$message" || return 1
    note "said: $(said_after "$mark" "$message")"
    windows_as_at_start || windowed=true
    mark="$(said_count)" line="$(wc -l <"$orca_log")"
    keys Return
  done
  back_to_window "$windowed" "$line"
}

# Gives the keyboard back to the edition's window once its message boxes
# have gone, as a window manager would, where they were windows of their
# own ($1): from the log's line $2, Orca must have seen the last one go,
# and then have taken in that the window is active again. Orca takes
# events in turn, and one that it has not reached yet would hide what the
# next key does.
back_to_window() {
  [ "$1" = true ] || return 0
  wait_until "$said_within" "Orca to see the message box close" logged_since "$2" "window:deactivate for [" ""
  xdotool windowfocus "$(head -n 1 "$work/window")"
  wait_until "$said_within" "Orca to take in the window's activation" \
    logged_since "$2" "Dequeued window:activate [" "| $(layout_facts window-title)]"
}

# Succeeds while the edition shows no more windows than when it started:
# a message box that is a window of its own adds one.
windows_as_at_start() {
  [ "$(xdotool search --onlyvisible --pid "$(cat "$work/pid")" | wc -l)" -le "$(wc -l <"$work/window")" ]
}

# Succeeds once a line of Orca's log after the line $1 holds the text $2
# followed by the text $3.
logged_since() {
  tail -n +"$(($1 + 1))" "$orca_log" | grep -F -- "$2" | grep -q -F -- "$3"
}

# Puts the texts of the messages that the case $1 opens, from the layout
# table, into the caller's array texts, one a message; fails where the
# table has none.
read_messages() {
  local found
  found="$(layout_facts messages "$1")" || found=''
  [ -n "$found" ] || { echo "the layout table has no messages «$1»" && return 1; }
  mapfile -t texts <<<"$found"
}

# Each message is spoken when it opens, every time: the two warnings of a
# diameter of 5, the error of a length "abc" (which then has the focus) and
# «?», each tried message_tries times. Their texts are the program's own,
# from the layout table, with the decimal point that this machine's C
# locale and Firefox's English both write.
check_messages_spoken() {
  local try texts
  enter Text1 5
  read_messages "diameter 5" || return 1
  for ((try = 1; try <= message_tries; try++)); do
    messages_spoken Command1 "${texts[@]}" || { echo "diameter 5, try $try" && return 1; }
  done
  enter Text1 159
  enter Text3 abc
  read_messages "length abc" || return 1
  for ((try = 1; try <= message_tries; try++)); do
    messages_spoken Command1 "${texts[@]}" || { echo "length abc, try $try" && return 1; }
    now_at Text3
  done
  enter Text3 8
  read_messages about || return 1
  for ((try = 1; try <= message_tries; try++)); do
    messages_spoken Command2 "${texts[@]}" || { echo "«?», try $try" && return 1; }
  done
}

# What Orca's say-all has read since the log's line $1, one utterance a
# line (it logs them apart from the others), once it has come to the end.
read_since() {
  tail -n +"$(($1 + 1))" "$orca_log" | grep -q -F 'WEB: textLines complete' || return 1
  tail -n +"$(($1 + 1))" "$orca_log" | sed -n "s/.* WEB SAY ALL: \[.*\] '\(.*\)' ([0-9].*/\1/p"
}

# The page read from top to bottom by Orca's say-all (its key is the
# keypad's plus) from the document's top, where browse mode takes Orca
# from a button: each heading is said before what it heads, and every
# caption whole, in one utterance.
check_reading_order() {
  local mark said problems='' heading headed caption
  go_to "$(tail -n 1 <<<"$controls" | cut -f1)"
  press_and_wait ctrl+Home
  mark="$(wc -l <"$orca_log")"
  keys KP_Add
  said="$(wait_until "$said_within" "Orca to read the page to its end" read_since "$mark")" ||
    { echo "$said" && return 1; }
  note "read: $(paste -sd '|' <<<"$said")"
  while IFS=$'\t' read -r heading headed; do
    [ "$(first_line_with "$heading" <<<"$said")" -lt "$(first_line_with "$headed" <<<"$said")" ] ||
      problems+="«$heading» is not read before «$headed»"$'\n'
  done < <(layout_facts headings)
  while IFS= read -r caption; do
    grep -qF -- "$caption" <<<"$said" || problems+="«$caption» is not read whole"$'\n'
  done < <(layout_facts captions)
  [ -z "$problems" ] || { printf '%s' "$problems" && return 1; }
}

# The number of the first line of the input that holds the text $1, or a
# number past every line.
first_line_with() {
  { grep -n -F -m 1 -- "$1" || echo 999999; } | cut -d: -f1
}

# --- the two editions, each started afresh for a check -----------------------

# Waits for the window of the process $1 to be mapped and gives it the
# keyboard: there is no window manager to do that.
# The windows are kept, the one focused first, for back_to_window.
focus_window_of() {
  local windows
  windows="$(wait_until "$started_within" "a window of process $1" xdotool search --onlyvisible --pid "$1")"
  echo "$1" >"$work/pid"
  { tail -n 1 <<<"$windows" && head -n -1 <<<"$windows"; } >"$work/window"
  xdotool windowfocus --sync "$(head -n 1 "$work/window")"
}

# Starts the command $3... for the check $1, waits until Orca has said the
# first focus, and runs the check with the application's accessible name
# $2. What it started is stopped by its pid when the check ends.
in_edition() {
  local check=$1 name=$2 mark pid
  shift 2
  mark="$(said_count)"
  "$@" >"$work/edition.log" 2>&1 &
  pid=$!
  # shellcheck disable=SC2064 # the pid is known now
  trap "stop_pid $pid" EXIT
  # Given the keyboard only once it is on the accessibility bus, it tells
  # Orca of its focus.
  wait_until "$started_within" "a window of $name on the accessibility bus" \
    /usr/bin/python3 "$here/box_text.py" "$name" >/dev/null
  focus_window_of "$pid"
  wait_until "$said_within" "Orca to announce the first focus, «$(name_of "$first")»" \
    said_starting "$mark" "$(name_of "$first")" >/dev/null
  now_at "$first"
  "$check" "$name"
}

# The check $1 against the Qt program.
in_qt() {
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in_edition "$1" kargomer "$app"
}

# The check $1 against the single-file page in Firefox ESR, in a fresh
# profile.
in_page() {
  local profile="$work/firefox-profile"
  rm -rf "$profile" && mkdir -p "$profile"
  cp "$here/firefox-user.js" "$profile/user.js"
  in_edition "$1" firefox firefox-esr --no-remote --profile "$profile" "file://$page"
}

# --- the session: the X server, the buses, speech and Orca -------------------

# Starts the accessibility bus, speech-dispatcher and Orca in this D-Bus
# session, each stopped by its pid when the script ends, and waits for
# Orca to speak.
screen_reader_pids=()
# shellcheck disable=SC2317 # run by the trap
stop_screen_reader() {
  local pid
  for pid in "${screen_reader_pids[@]}"; do stop_pid "$pid"; done
}

# Stops the child $1: asks it to end, and ends it after a few seconds if it
# has not (Orca's own shutdown can hang without a desktop to talk to).
stop_pid() {
  kill "$1" 2>/dev/null || return 0
  wait_until 5 "process $1 to end" ended "$1" 2>/dev/null || kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Succeeds once the process $1 is gone or a zombie, waiting to be reaped.
ended() {
  local state
  state="$(ps -o stat= -p "$1")" || return 0
  [[ "$state" == Z* ]]
}

start_screen_reader() {
  local speechd="$work/speechd"
  trap stop_screen_reader EXIT
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  # espeak-ng's sound goes nowhere, through libao's null device.
  echo default_driver=null >"$HOME/.libao"
  cp -r /etc/speech-dispatcher "$speechd"
  printf '%s\n' 'AudioOutputMethod "libao"' 'DefaultModule espeak-ng' >>"$speechd/speechd.conf"

  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
  screen_reader_pids+=($!)
  speech-dispatcher --run-single --timeout 0 --config-dir "$speechd" --socket-path "$work/speechd.sock" \
    --pid-file "$work/speechd.pid" --log-dir "$work" >"$work/speechd.log" 2>&1 &
  screen_reader_pids+=($!)
  export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"
  wait_until "$started_within" "speech-dispatcher's socket" test -S "$work/speechd.sock"
  /usr/bin/python3 "$here/run_orca.py" "$orca_log" "$work/orca-settings" >"$work/orca.out" 2>&1 &
  screen_reader_pids+=($!)
  wait_until "$started_within" "Orca to start" said_after 0 "Screen reader on" >/dev/null
}

# The checks, each for both editions but the last for the page alone.
readonly checks=(check_tab_names check_results_spoken check_messages_spoken check_reading_order)
declare -A check_names=(
  [check_tab_names]="every box reached by Tab is announced with its caption"
  [check_results_spoken]="after «РАСЧЕТ» both results are spoken, with the numbers in the boxes"
  [check_messages_spoken]="every message's text is spoken when it opens, $message_tries times each"
  [check_reading_order]="read from top to bottom, each heading before what it heads, every caption whole"
)

# The checks, in the D-Bus session that the script has started itself in;
# the arguments are main's, resolved.
run_session() {
  local app=$1 page=$2 layout=$3 no_page_reason=$4 work=$5
  local tally="$work/tally" controls first
  local orca_log="${KARGOMER_ORCA_LOG:-$work/orca.log}"
  controls="$(layout_facts tab-order)"
  first="$(head -n 1 <<<"$controls" | cut -f1)"
  begin_checks "$tally"
  start_screen_reader
  # Each check starts its edition afresh, so none needs another.
  local edition check
  for edition in qt page; do
    if [ "$edition" = page ] && [ -z "$page" ]; then
      skip_check "$tally" "page: Firefox ESR with the single file" "$no_page_reason"
      continue
    fi
    for check in "${checks[@]}"; do
      [ "$edition" = page ] || [ "$check" != check_reading_order ] || continue
      run_check "${edition/qt/Qt}: ${check_names[$check]}" -- "in_$edition" "$check"
    done
  done
  end_checks "$tally" screen-reader
}

# The Qt program: the one given, else build/'s, built when missing.
find_app() {
  local app=$1
  if [ -z "$app" ]; then
    app="$root/build/app/kargomer"
    if [ ! -x "$app" ]; then
      # shellcheck source=scripts/build.sh
      source "$root/scripts/build.sh"
      ensure_packages "${KARGOMER_BUILD_PACKAGES[@]}" >&2
      build_project >&2
    fi
  fi
  [ -x "$app" ] || fail "no program $app"
  echo "$app"
}

# The single-file page: the one given, else build-web/'s of the version
# that the program's build $2 has, made with ./package.sh web when missing
# and emscripten is there to make it.
find_page() {
  local page=$1 version
  if [ -z "$page" ]; then
    version="$(source "$root/scripts/facts.sh" && source_facts "$2" && echo "$KARGOMER_VERSION")"
    page="$root/build-web/kargomer-$version.html"
    if [ ! -f "$page" ] && command -v emcc >/dev/null; then
      (cd "$root" && ./package.sh web) >&2
    fi
    [ -f "$page" ] || page=''
  fi
  echo "$page"
}

main() {
  local app='' page='' web=true work xvfb display_file display reason=''
  if [ "${1:-}" = --session ]; then
    shift
    run_session "$@"
    return
  fi
  while [ "$#" -gt 0 ]; do
    case "$1" in
      --app) app="$(realpath "${2:?}")" && shift 2 ;;
      --page) page="$(realpath "${2:?}")" && shift 2 ;;
      --no-page) web=false && shift ;;
      *) usage ;;
    esac
  done
  # shellcheck source=scripts/packages.sh
  source "$root/scripts/packages.sh"
  ensure_packages "${KARGOMER_SCREEN_READER_CHECK_PACKAGES[@]}"
  app="$(find_app "$app")"
  local build
  build="$(dirname "$(dirname "$app")")"
  if [ "$web" = true ]; then
    page="$(find_page "$page" "$build")"
    [ -n "$page" ] || reason="no single-file page in build-web/, and no emscripten to make it (./package.sh web)"
  else
    page='' reason="--no-page"
  fi
  # The layout table, written beside the program by its build.
  local layout="$build/layout.json"
  [ -f "$layout" ] || fail "no $layout beside the program's build"

  work="$(mktemp -d)"
  display_file="$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  # shellcheck disable=SC2064 # the pid and the folder are known now
  trap "stop_pid $xvfb; rm -rf '$work'" EXIT
  wait_until "$started_within" "Xvfb to take a display" grep -q . "$display_file"
  display=":$(cat "$display_file")"
  DISPLAY="$display" NO_AT_BRIDGE=0 GTK_A11Y=atspi \
    dbus-run-session -- "$0" --session "$app" "$page" "$layout" "$reason" "$work"
}

main "$@"
