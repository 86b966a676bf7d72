#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each over
# its seed corpus (fuzz/corpus/), the two side by side, for a bounded number
# of inputs, from a fixed seed so that a run can be repeated;
# KARGOMER_FUZZ_RUNS and KARGOMER_FUZZ_SEED set another count or seed. A
# broken property or a sanitizer report fails the run, and the input is
# saved under build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

require_clang_14_debian
ensure_packages cmake ninja-build "${KARGOMER_CHECK_PACKAGES[@]}"
cmake --preset fuzz
cmake --build --preset fuzz --parallel

# Reports name functions and lines only through llvm-symbolizer, which
# Debian keeps off PATH without its unversioned llvm package.
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}"
runs="${KARGOMER_FUZZ_RUNS:-200000}"
seed="${KARGOMER_FUZZ_SEED:-1}"
mkdir -p build-fuzz/findings

# Fuzzes the target $1, printing what libFuzzer says.
fuzz() {
  local target="$1" work="build-fuzz/corpus/$1"
  # New inputs go to a corpus of the build's own; the seeds stay as they are.
  rm -rf "$work"
  mkdir -p "$work"
  echo "Fuzzing $target: $runs inputs, seed $seed"
  "build-fuzz/fuzz/${target}_fuzzer" -runs="$runs" -seed="$seed" -max_len=512 -timeout=10 \
    -dict=fuzz/kargomer.dict -artifact_prefix="build-fuzz/findings/$target-" -print_final_stats=1 \
    "$work" "fuzz/corpus/$target" 2>&1
}

# The targets run side by side, one core each; each one's output is shown
# whole, in this order, once it has ended.
targets=(entry_conversion load_calculation)
pids=()
for target in "${targets[@]}"; do
  fuzz "$target" >"build-fuzz/$target.log" &
  pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
  status=0
  wait "${pids[i]}" || status=$?
  cat "build-fuzz/${targets[i]}.log"
  [ "$status" -eq 0 ] || failed+=("${targets[i]} (status $status)")
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "check-fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
