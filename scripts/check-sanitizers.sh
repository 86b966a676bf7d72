#!/usr/bin/env bash
# Builds everything, the window and its tests included, with AddressSanitizer
# (leak checking on) and UndefinedBehaviorSanitizer into build-asan/, and runs
# the whole test suite there. Any report ends its test with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

ensure_packages "${KARGOMER_BUILD_PACKAGES[@]}"
cmake --preset asan
cmake --build --preset asan --parallel
# The test preset sets the sanitizers' options and the leak suppressions.
ctest --preset asan --parallel "$(nproc)"
