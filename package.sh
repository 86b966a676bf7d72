#!/usr/bin/env bash
# Installs what is missing, builds a release into build-pkg/ and makes the
# Debian package kargomer_<version>_<arch>.deb in this folder.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

ensure_packages "${KARGOMER_BUILD_PACKAGES[@]}" "${KARGOMER_PACKAGE_PACKAGES[@]}"

options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKARGOMER_BUILD_BENCHMARKS=OFF)
[ "${CI:-}" = true ] && options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
cmake -S . -B build-pkg -G Ninja "${options[@]}"
cmake --build build-pkg --parallel

# One package here at a time, so that ./kargomer_*.deb names just this one.
rm -f kargomer_*.deb build-pkg/kargomer_*.deb
(cd build-pkg && cpack -G DEB)
cp build-pkg/kargomer_*.deb .
ls kargomer_*.deb
