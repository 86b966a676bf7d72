# shellcheck shell=bash
# Sourced by the project's scripts: configures and builds into build/.
# CI builds with warnings as errors.

build_project() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  local preset=dev
  [ "${CI:-}" = true ] && preset=ci
  cmake --preset "$preset" -S "$root"
  cmake --build "$root/build" --parallel
}
