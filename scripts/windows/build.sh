# shellcheck shell=bash
# Sourced by scripts/check-windows.sh: the two builds, their suites under
# Wine and the packages.

# shellcheck source=scripts/windows/run-facts.sh
[ -n "${run:-}" ] || source scripts/windows/run-facts.sh
# shellcheck source=scripts/build.sh
source scripts/build.sh

# Configures and builds the program that the prefix $1 runs.
build_for() {
  local preset
  preset="$(preset_of "$1")"
  configure_build --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
}

# Runs the suites of the build for the prefix $1 under Wine, in prefixes
# of their own under the run's folder, on this shell's display.
run_suites() {
  local log
  log="$(scratch_of "$1")/ctest.log"
  KARGOMER_WINEPREFIX="$wine_stem" ctest --preset "$(preset_of "$1")" | tee "$log"
  note "$(grep 'tests passed' "$log")"
}

# The zips and the setup, made here by ./package.sh windows.
package_windows() {
  ./package.sh windows
  source_facts build-windows
  local file
  for file in "kargomer-$KARGOMER_VERSION-setup.exe" "kargomer-$KARGOMER_VERSION-windows-x64.zip" \
    "kargomer-$KARGOMER_VERSION-windows-x86.zip"; do
    [ -f "$file" ] || fail "package.sh windows made no $file"
  done
}
