#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each over
# its seed corpus (fuzz/corpus/) for a bounded number of inputs, from a fixed
# seed so that a run can be repeated; KARGOMER_FUZZ_RUNS and KARGOMER_FUZZ_SEED
# set another count or seed. A broken property or a sanitizer report fails
# the run, and the input is saved under build-fuzz/findings/.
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
for target in entry_conversion load_calculation; do
  # New inputs go to a corpus of the build's own; the seeds stay as they are.
  work="build-fuzz/corpus/$target"
  rm -rf "$work"
  mkdir -p "$work"
  echo "Fuzzing $target: $runs inputs, seed $seed"
  "build-fuzz/fuzz/${target}_fuzzer" -runs="$runs" -seed="$seed" -max_len=512 -timeout=10 \
    -dict=fuzz/kargomer.dict -artifact_prefix="build-fuzz/findings/$target-" -print_final_stats=1 \
    "$work" "fuzz/corpus/$target"
done
