#!/usr/bin/env bash
# Start-up time of the Kargomer window against a bare Qt window of the same
# size (and the same with one label, to show what text alone costs): all
# launched under Xvfb in alternation, timed from exec until the window is
# mapped. Prints the medians and their ratios.
#
#   bench/startup.sh [RUNS]      (default 40 runs of each; needs a built build/)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages xvfb

runs="${1:-40}"
bin=build/bench
for program in "$bin/map_timer" "$bin/bare_window" build/app/kargomer; do
  [ -x "$program" ] || { echo "missing $program: build first (./test.sh)" >&2; exit 1; }
done

display=":$((RANDOM % 400 + 100))"
Xvfb "$display" -screen 0 1024x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done

export DISPLAY="$display" QT_QPA_PLATFORM=xcb
kargomer_times=() bare_times=() label_times=()
"$bin/map_timer" build/app/kargomer >/dev/null 2>&1  # warm the caches once
"$bin/map_timer" "$bin/bare_window" >/dev/null 2>&1
for _ in $(seq "$runs"); do
  kargomer_times+=("$("$bin/map_timer" build/app/kargomer 2>/dev/null)")
  bare_times+=("$("$bin/map_timer" "$bin/bare_window" 2>/dev/null)")
  label_times+=("$("$bin/map_timer" "$bin/bare_window" --label 2>/dev/null)")
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
kargomer_median=$(median "${kargomer_times[@]}")
bare_median=$(median "${bare_times[@]}")
label_median=$(median "${label_times[@]}")
echo "runs each:            $runs"
awk -v m="$kargomer_median" 'BEGIN {printf "kargomer median:      %.1f ms\n", m / 1000}'
awk -v m="$bare_median" 'BEGIN {printf "bare window median:   %.1f ms\n", m / 1000}'
awk -v m="$label_median" 'BEGIN {printf "bare with a label:    %.1f ms\n", m / 1000}'
awk -v a="$kargomer_median" -v b="$bare_median" 'BEGIN {printf "ratio kargomer/bare:  %.3f\n", a / b}'
awk -v a="$kargomer_median" -v b="$label_median" 'BEGIN {printf "ratio kargomer/label: %.3f\n", a / b}'
