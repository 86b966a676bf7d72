#!/usr/bin/env bash
# Installs what is missing, builds a release into build-pkg/ and makes the
# Debian package kargomer_<version>_<arch>.deb in this folder.
#
# ./package.sh windows instead cross-builds the Windows program (the
# windows preset, into build-windows/) and makes here the zip
# kargomer-<version>-windows-x64.zip and the setup
# kargomer-<version>-setup-x64.exe (cmake/WindowsPackages.cmake).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

case "${1:-}" in
  "") ;;
  windows)
    ensure_packages "${KARGOMER_WINDOWS_BUILD_PACKAGES[@]}"
    options=()
    [ "${CI:-}" = true ] && options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
    cmake --preset windows "${options[@]}"
    cmake --build --preset windows --target windows_packages
    version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)"
    packages=("kargomer-$version-windows-x64.zip" "kargomer-$version-setup-x64.exe")
    # One pair here at a time, so that ./kargomer-*.zip names just this one.
    rm -f kargomer-*-windows-x64.zip kargomer-*-setup-x64.exe
    cp "${packages[@]/#/build-windows/}" .
    ls "${packages[@]}"
    exit 0
    ;;
  *)
    echo "usage: $0 [windows]" >&2
    exit 2
    ;;
esac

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
