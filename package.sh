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
#
# ./package.sh release makes all six, as the three commands do, into dist/
# with their SHA256SUMS. The same sources make the same bytes, wherever and
# whenever they are built (scripts/check-reproducible.sh).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/facts.sh
source scripts/build.sh

# Copies the files $3... into the folder $1, after removing there the older
# ones that the globs $2 (one a word) name: one set there at a time, so that
# a glob names just these. Lists what it copied.
deliver() {
  local folder="$1" patterns="$2"
  shift 2
  local pattern
  # shellcheck disable=SC2086  # globs, one a word
  for pattern in $patterns; do rm -f "$folder"/$pattern; done
  cp "$@" "$folder"
  (cd "$folder" && ls "${@##*/}")
}

# The Debian package, into the folder $1.
make_deb() {
  local folder="$1"
  ensure_packages "${KARGOMER_BUILD_PACKAGES[@]}" "${KARGOMER_PACKAGE_PACKAGES[@]}"
  configure_build -S . -B build-pkg -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DKARGOMER_BUILD_BENCHMARKS=OFF
  cmake --build build-pkg --parallel
  rm -f build-pkg/kargomer_*.deb
  # CPack gives the package's own members (its control and data archives)
  # the umask's modes; the files in them have theirs from cmake/Packaging.cmake.
  (cd build-pkg && umask 022 && cpack -G DEB)
  deliver "$folder" 'kargomer_*.deb' build-pkg/kargomer_*.deb
}

# The two zips and the setup, into the folder $1.
make_windows() {
  local folder="$1" preset
  ensure_packages "${KARGOMER_WINDOWS_BUILD_PACKAGES[@]}"
  # x86 first: the x64 build's setup carries its program too.
  for preset in windows-x86 windows; do
    configure_build --preset "$preset"
    cmake --build --preset "$preset" --target windows_packages
  done
  source_facts build-windows
  deliver "$folder" 'kargomer-*-windows-x64.zip kargomer-*-windows-x86.zip kargomer-*-setup.exe' \
    "build-windows-x86/kargomer-$KARGOMER_VERSION-windows-x86.zip" \
    "build-windows/kargomer-$KARGOMER_VERSION-windows-x64.zip" \
    "build-windows/kargomer-$KARGOMER_VERSION-setup.exe"
}

# The single file and the site's zip, into the folder $1.
make_web() {
  local folder="$1"
  ensure_packages "${KARGOMER_WEB_BUILD_PACKAGES[@]}"
  configure_build --preset web
  cmake --build --preset web --target web_packages
  source_facts build-web
  deliver "$folder" 'kargomer-*.html kargomer-*-web.zip' \
    "build-web/kargomer-$KARGOMER_VERSION.html" "build-web/kargomer-$KARGOMER_VERSION-web.zip"
}

# The six files and their SHA256SUMS, into the folder $1 (emptied first).
make_release() {
  local dist="$1"
  rm -rf "$dist"
  mkdir "$dist"
  local steps=(deb windows web) names=("the Debian package" "the Windows zips and setup" "the web edition")
  local step
  for step in 0 1 2; do
    echo "== ./package.sh release, $((step + 1)) of 3: ${names[step]}"
    "make_${steps[step]}" "$dist"
  done
  source_facts build-pkg
  local version="$KARGOMER_VERSION"
  echo "== ./package.sh release: $dist/SHA256SUMS"
  # Named one by one, so that the order is the same under any locale.
  (cd "$dist" && sha256sum "kargomer_${version}_$(dpkg --print-architecture).deb" \
    "kargomer-$version-windows-x64.zip" "kargomer-$version-windows-x86.zip" "kargomer-$version-setup.exe" \
    "kargomer-$version.html" "kargomer-$version-web.zip" >SHA256SUMS && cat SHA256SUMS)
}

main() {
  case "${1:-}" in
    "") make_deb . ;;
    windows) make_windows . ;;
    web) make_web . ;;
    release) make_release dist ;;
    *)
      echo "usage: $0 [windows|web|release]" >&2
      exit 2
      ;;
  esac
}

main "$@"
