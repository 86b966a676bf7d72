#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over calc/, ui/ and app/,
# using the compile database of a clang configuration in build-tidy/. Qt's
# generated sources live in the build tree and are left out. Any finding
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

ensure_packages "${KARGOMER_BUILD_PACKAGES[@]}" "${KARGOMER_CHECK_PACKAGES[@]}"
cmake --preset tidy
root="$(pwd -P)"
run-clang-tidy-14 -p build-tidy -quiet -j "$(nproc)" "^${root//./\\.}/(calc|ui|app)/"
