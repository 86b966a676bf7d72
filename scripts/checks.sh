# shellcheck shell=bash
# Sourced by the check scripts: reports their named checks git test-suite
# style, "ok N - NAME", "ok N - NAME # skip WHY" or "not ok N - NAME"
# followed by its details as "#   " lines, and closes with one line
# "LABEL: N passed, N failed" (", N skipped" where some were). A failed
# check does not end the run. The running count is kept as "NUMBER PASSED
# FAILED SKIPPED" in a tally file, so that a check reported from a
# pipeline's subshell counts too: report_check and skip_check are given it,
# run_check reports into the one that begin_checks started.

# Starts a count in the tally file $1, where run_check reports too. What
# run_check's checks provide is kept beside it, in the folder $1.prereqs.
begin_checks() {
  echo "0 0 0 0" >"$1"
  checks_tally=$1
  rm -rf "$1.prereqs"
  mkdir "$1.prereqs"
}

# Numbers the lines "ok - NAME" and "not ok - NAME" that come in, counts
# them in the tally $1, and passes the other lines through.
report() {
  local tally=$1 line number passed failed skipped
  read -r number passed failed skipped <"$tally"
  while IFS= read -r line; do
    case "$line" in
      "ok - "*"# skip "*)
        number=$((number + 1)) skipped=$((skipped + 1))
        echo "ok $number ${line#ok }"
        ;;
      "ok - "*)
        number=$((number + 1)) passed=$((passed + 1))
        echo "ok $number ${line#ok }"
        ;;
      "not ok - "*)
        number=$((number + 1)) failed=$((failed + 1))
        echo "not ok $number ${line#not ok }"
        ;;
      *) echo "$line" ;;
    esac
    echo "$number $passed $failed $skipped" >"$tally"
  done
}

# Its input as a check's details.
details() {
  sed 's/^/#   /'
}

# The lines of the check $1: passed when the problem $2 is empty, else
# failed, with each line of $2 as a detail.
check_lines() {
  if [ -z "$2" ]; then
    echo "ok - $1"
  else
    echo "not ok - $1" && details <<<"$2"
  fi
}

# Reports the check $2, judged by the caller, in the tally $1: passed when
# the problem $3 is empty, else failed, with each line of $3 as a detail.
report_check() {
  check_lines "$2" "$3" | report "$1"
}

# Reports the check $2 in the tally $1 as one that did not run, for the
# reason $3.
skip_check() {
  echo "ok - $2 # skip $3" | report "$1"
}

# Prints a finding of a check that run_check runs, to be shown even when
# the check passes.
note() {
  echo "$*"
  echo "$*" >&3
}

# Passes report lines on: numbered into the tally at once, or, within a
# lane of run_side_by_side, kept in the lane's file to be numbered in turn.
emit() {
  if [ -n "${checks_lane:-}" ]; then cat >>"$checks_lane"; else report "$checks_tally"; fi
}

# Whether the prerequisite $1 is there: prints nothing when a check
# provided it, else why not, and fails then.
lacks() {
  local record="$checks_tally.prereqs/$1"
  if [ ! -f "$record" ]; then
    echo "$1, which no check before this one provides"
    return 0
  fi
  [ -s "$record" ] || return 1
  echo "$1: «$(cat "$record")» failed"
}

# Whether the prerequisite $1 is there.
have_prereq() {
  ! lacks "$1" >/dev/null
}

# Records the prerequisites $2... as provided when $1 is empty, else as
# lost to the failed check $1.
record_prereqs() {
  local failed=$1 prereq
  shift
  for prereq in "$@"; do
    printf '%s' "$failed" >"$checks_tally.prereqs/$prereq"
  done
}

# Runs a named check and reports it:
#
#   run_check NAME [needs PREREQ...] [provides PREREQ...] -- COMMAND...
#
# A check runs only when every prerequisite it needs is there; else it is
# skipped, saying which one is missing and the failed check that took it
# away. Once it passes, the prerequisites it provides are there; when it
# fails or is skipped, they are lost to the failed check. A prerequisite
# that no check before provides is a fault of the script: the check fails.
#
# The check runs in a subshell with errexit, so that a failure, a failed
# command or an exit, ends that check alone; it passes with its notes, or
# fails with all it printed as its details. Never call run_check in a
# condition (if, &&, ||, !): bash would then ignore errexit inside the check
# as well.
run_check() {
  local check=$1 needs=() provides=() list=
  shift
  while [ "$1" != -- ]; do
    case "$1" in
      needs | provides) list=$1 ;;
      *)
        [ -n "$list" ] || { echo "run_check: «$check»: $1 before needs or provides" >&2 && return 2; }
        if [ "$list" = needs ]; then needs+=("$1"); else provides+=("$1"); fi
        ;;
    esac
    shift
  done
  shift
  local prereq missing
  for prereq in "${needs[@]}"; do
    missing="$(lacks "$prereq")" || continue
    if [ -f "$checks_tally.prereqs/$prereq" ]; then
      echo "ok - $check # skip needs $missing" | emit
      record_prereqs "$(cat "$checks_tally.prereqs/$prereq")" "${provides[@]}"
    else
      check_lines "$check" "needs $missing" | emit
      record_prereqs "$check" "${provides[@]}"
    fi
    return
  done
  local scratch="${checks_lane:-$checks_tally}" status problem
  set +e
  (
    set -e
    "$@"
  ) >"$scratch.log" 2>&1 3>"$scratch.notes"
  status=$?
  set -e
  if [ "$status" -eq 0 ]; then
    { echo "ok - $check" && details <"$scratch.notes"; } | emit
    record_prereqs "" "${provides[@]}"
  else
    problem="$(cat "$scratch.log")"
    check_lines "$check" "${problem:-it ended with status $status, saying nothing}" | emit
    record_prereqs "$check" "${provides[@]}"
  fi
}

# The pids of run_side_by_side's lanes, each also the id of the process
# group of all that the lane runs.
checks_lanes=()

# Runs the functions $1... side by side, each a lane of run_check's checks,
# and then reports each lane's checks whole, in the order given, as if they
# had run one after another. What a lane provides is there once all have
# ended; a lane needs nothing that another one provides.
run_side_by_side() {
  local lane i status
  checks_lanes=()
  # Job control gives each lane a process group of its own, for stop_lanes.
  set -m
  for lane in "$@"; do
    : >"$checks_tally.lane-$lane"
    (
      checks_lane="$checks_tally.lane-$lane"
      "$lane"
    ) </dev/null &
    checks_lanes+=($!)
  done
  set +m
  for i in "${!checks_lanes[@]}"; do
    lane="${*:i+1:1}"
    status=0
    wait "${checks_lanes[i]}" || status=$?
    if [ "$status" -ne 0 ]; then
      check_lines "$lane: the lane ran to its end" "it stopped with status $status" >>"$checks_tally.lane-$lane"
    fi
    report "$checks_tally" <"$checks_tally.lane-$lane"
  done
}

# Stops the lanes that still run, with all that they run, for a script
# that ends before they do. Only a lane that the shell has not waited for
# yet is surely its own.
stop_lanes() {
  local pid running
  running="$(jobs -rp)"
  for pid in "${checks_lanes[@]}"; do
    if grep -qxF "$pid" <<<"$running"; then kill -- "-$pid" 2>/dev/null || true; fi
  done
}

# Microseconds since the epoch; EPOCHREALTIME's point follows the locale.
now_us() {
  echo "${EPOCHREALTIME//[!0-9]/}"
}

# Runs the command $3... until it succeeds, for at most $1 whole seconds
# of real time, however long each try takes, a tenth of a second apart. On
# time out it says what it waited for, $2, and what the last try printed,
# and fails. What the try that succeeded printed goes to standard output.
wait_until() {
  local seconds=$1 what=$2 deadline output
  shift 2
  deadline=$(($(now_us) + seconds * 1000000))
  while true; do
    if output="$("$@" 2>&1)"; then
      [ -z "$output" ] || printf '%s\n' "$output"
      return 0
    fi
    if [ "$(now_us)" -ge "$deadline" ]; then
      echo "waited ${seconds} s for $what; last seen: ${output:-nothing}" >&2
      return 1
    fi
    sleep 0.1
  done
}

# The number of failed checks in the tally $1 so far.
failed_checks() {
  local failed
  read -r _ _ failed _ <"$1"
  echo "$failed"
}

# Prints the closing line of the tally $1, "$2: N passed, N failed", and
# fails when any check failed.
end_checks() {
  local tally=$1 label=$2 passed failed skipped
  read -r _ passed failed skipped <"$tally"
  if [ "$skipped" -eq 0 ]; then
    echo "$label: $passed passed, $failed failed"
  else
    echo "$label: $passed passed, $failed failed, $skipped skipped"
  fi
  [ "$failed" -eq 0 ]
}
