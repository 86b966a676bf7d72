#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over calc/, ui/ and app/:
# once from the compile database of a clang configuration in build-tidy/,
# once more for the Windows shell from the cross build's database in
# build-tidy-windows/, and for the web shell from the emscripten build's in
# build-tidy-web/. Qt's generated sources live in the build tree and are
# left out. Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

readonly mingw=x86_64-w64-mingw32
require_clang_14_debian
ensure_packages "${KARGOMER_BUILD_PACKAGES[@]}" "${KARGOMER_CHECK_PACKAGES[@]}" "${KARGOMER_WINDOWS_BUILD_PACKAGES[@]}" \
  "${KARGOMER_WEB_BUILD_PACKAGES[@]}"
root="$(pwd -P)"
files="^${root//./\\.}"

cmake --preset tidy
run-clang-tidy-14 -p build-tidy -quiet -j "$(nproc)" "$files/(calc|ui|app)/"

# clang reads the Windows sources for the mingw-w64 target with the cross
# compiler's C++ and Windows headers, but with its own intrinsics: GCC's
# use builtins clang does not have.
cmake --preset tidy-windows
target=("-extra-arg=--target=$mingw")
while read -r directory; do
  target+=("-extra-arg=-isystem$directory")
done < <("$mingw-g++-posix" -E -x c++ -v - </dev/null 2>&1 |
  sed -n '/^#include <\.\.\.> search starts here/,/^End of search list/p' | sed -n 's/^ //p' |
  grep -Ev "/lib/gcc/$mingw/[^/]+/include(-fixed)?$")
run-clang-tidy-14 -p build-tidy-windows -quiet -j "$(nproc)" "${target[@]}" "$files/(ui/win32|app)/[^/]+\.cpp$"

# The web shell likewise for the wasm32-emscripten target, with emscripten's
# sysroot and the two settings em++ passes by itself.
cmake --preset tidy-web
sysroot=/usr/share/emscripten/cache/sysroot
target=(-extra-arg=--target=wasm32-unknown-emscripten "-extra-arg=--sysroot=$sysroot"
  "-extra-arg=-isystem$sysroot/include/compat" -extra-arg=-D_LIBCPP_ABI_VERSION=2)
run-clang-tidy-14 -p build-tidy-web -quiet -j "$(nproc)" "${target[@]}" "$files/ui/web/[^/]+\.cpp$"
