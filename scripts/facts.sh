# shellcheck shell=bash
# Sourced by the scripts that need the project's facts: the version, the
# release date and time (KARGOMER_RELEASE_EPOCH: the two in seconds since
# 1970), the app id, the publisher, the home page and the Windows baseline,
# as KARGOMER_VERSION and so on. CMake writes them into each build tree
# (cmake/Facts.cmake), from CMakeLists.txt alone.

# Reads the facts of the configured build tree $1.
source_facts() {
  local facts="$1/kargomer-facts.sh"
  if [ ! -f "$facts" ]; then
    echo "$(basename "$0"): no $facts; configure $1 first" >&2
    exit 1
  fi
  # shellcheck source=/dev/null  # written by CMake, not in the sources
  source "$facts"
}
