# shellcheck shell=bash
# Sourced by the project's scripts: configures and builds into build/, and
# configures every other build the scripts make.

# Runs cmake with the arguments $1... to configure a build; CI builds with
# warnings as errors, as this alone decides.
configure_build() {
  local strict=()
  [ "${CI:-}" = true ] && strict=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
  cmake "$@" "${strict[@]}"
}

build_project() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  configure_build --preset dev -S "$root"
  cmake --build "$root/build" --parallel
}
