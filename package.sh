#!/usr/bin/env bash
# Installs what is missing, builds a release into build-pkg/ and makes the
# Debian package kargomer_<version>_<arch>.deb in this folder.
#
# ./package.sh web builds the web edition with emscripten (the web preset,
# into build-web/) and copies here the single file kargomer-<version>.html
# and the site's kargomer-<version>-web.zip (cmake/WebPackages.cmake).
#
# ./package.sh windows instead cross-builds the Windows program for x86 and
# x64 (the windows-x86 and windows presets, into build-windows-x86/ and
# build-windows/) and makes here the zips kargomer-<version>-windows-x86.zip
# and kargomer-<version>-windows-x64.zip and the one setup with both
# programs, kargomer-<version>-setup.exe (cmake/WindowsPackages.cmake).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/facts.sh

case "${1:-}" in
  "") ;;
  windows)
    ensure_packages "${KARGOMER_WINDOWS_BUILD_PACKAGES[@]}"
    options=()
    [ "${CI:-}" = true ] && options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
    # x86 first: the x64 build's setup carries its program too.
    for preset in windows-x86 windows; do
      cmake --preset "$preset" "${options[@]}"
      cmake --build --preset "$preset" --target windows_packages
    done
    source_facts build-windows
    packages=(
      "build-windows-x86/kargomer-$KARGOMER_VERSION-windows-x86.zip"
      "build-windows/kargomer-$KARGOMER_VERSION-windows-x64.zip"
      "build-windows/kargomer-$KARGOMER_VERSION-setup.exe"
    )
    # One set here at a time, so that ./kargomer-*.zip names just these.
    rm -f kargomer-*-windows-x64.zip kargomer-*-windows-x86.zip kargomer-*-setup.exe kargomer-*-setup-x64.exe
    cp "${packages[@]}" .
    ls "${packages[@]##*/}"
    exit 0
    ;;
  web)
    ensure_packages "${KARGOMER_WEB_BUILD_PACKAGES[@]}"
    options=()
    [ "${CI:-}" = true ] && options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
    cmake --preset web "${options[@]}"
    cmake --build --preset web --target web_packages
    source_facts build-web
    packages=("build-web/kargomer-$KARGOMER_VERSION.html" "build-web/kargomer-$KARGOMER_VERSION-web.zip")
    # One set here at a time, so that ./kargomer-*.html names just this one.
    rm -f kargomer-*.html kargomer-*-web.zip
    cp "${packages[@]}" .
    ls "${packages[@]##*/}"
    exit 0
    ;;
  *)
    echo "usage: $0 [windows|web]" >&2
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
