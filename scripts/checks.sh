# shellcheck shell=bash
# Sourced by the check scripts: reports their named checks git test-suite
# style, "ok N - NAME", "ok N - NAME # skip WHY" or "not ok N - NAME"
# followed by its details as "#   " lines, and closes with one line
# "LABEL: N passed, N failed" (", N skipped" where some were). A failed
# check does not end the run. The running count is kept as "NUMBER PASSED
# FAILED SKIPPED" in a tally file, which every call is given, so that a
# check reported from a pipeline's subshell counts too.

# Starts a count in the tally file $1.
begin_checks() {
  echo "0 0 0 0" >"$1"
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

# Reports the check $2, judged by the caller, in the tally $1: passed when
# the problem $3 is empty, else failed, with each line of $3 as a detail.
report_check() {
  local tally=$1 check=$2 problem=$3
  if [ -z "$problem" ]; then
    echo "ok - $check" | report "$tally"
  else
    { echo "not ok - $check" && details <<<"$problem"; } | report "$tally"
  fi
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

# Runs the check named $3, the command $4..., and reports it in the tally
# $1: ok with its notes, or not ok with all it printed as its details. It
# runs in a subshell with errexit, so that a failure, a failed command or
# an exit, ends that check alone.
#
# $2 names the check's gate, a variable (of any name but check_gate, its
# name here): while it names a failed check, this one cannot run and says
# so; when this one fails, it names this one. So checks that need each
# other share a gate.
#
# Never call it in a condition (if, &&, ||, !): bash would then ignore
# errexit inside the check as well.
run_check() {
  local tally=$1 check=$3 log="$1.log" notes="$1.notes" status problem
  local -n check_gate=$2
  shift 3
  if [ -n "$check_gate" ]; then
    skip_check "$tally" "$check" "needs «$check_gate», which failed"
    return
  fi
  set +e
  (
    set -e
    "$@"
  ) >"$log" 2>&1 3>"$notes"
  status=$?
  set -e
  if [ "$status" -eq 0 ]; then
    { echo "ok - $check" && details <"$notes"; } | report "$tally"
  else
    problem="$(cat "$log")"
    report_check "$tally" "$check" "${problem:-it ended with status $status, saying nothing}"
    check_gate=$check
  fi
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
