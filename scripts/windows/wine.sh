# shellcheck shell=bash
# Sourced by scripts/check-windows.sh: the run's two Wine prefixes, each
# named by the Windows it plays, win64 or win32, which scripts/wine-run.sh
# makes at 96 dpi (with --win32 for the 32-bit one). Each has the build
# whose program it runs, the scratch folder of its checks and its own X
# display (x11.sh).

# shellcheck source=scripts/windows/run-facts.sh
[ -n "${run:-}" ] || source scripts/windows/run-facts.sh

# Ends the check that calls it, saying why.
fail() {
  echo "$*" >&2
  exit 1
}

# The processor of the program that the prefix $1 runs.
arch_of() {
  case "$1" in
    win64) echo x64 ;;
    win32) echo x86 ;;
    *) fail "no Wine prefix '$1'" ;;
  esac
}
# The preset that builds that program.
preset_of() {
  case "$1" in
    win64) echo windows ;;
    win32) echo windows-x86 ;;
    *) fail "no Wine prefix '$1'" ;;
  esac
}
# The folder of the prefix $1.
prefix_folder() {
  case "$1" in
    win64) echo "$wine_stem-dpi96" ;;
    win32) echo "$wine_stem-win32-dpi96" ;;
    *) fail "no Wine prefix '$1'" ;;
  esac
}
# The folder of the checks in the prefix $1: exports, snapshots, logs.
scratch_of() {
  mkdir -p "$run/$1"
  echo "$run/$1"
}
# The program that the prefix $1 runs, from its unpacked zip.
program_of() {
  echo "$run/zip-$(arch_of "$1")/$exe"
}

# Runs a program in the prefix $1; Wine's messages go with the check's.
wine_run() {
  local prefix="$1" options=()
  shift
  if [ "$prefix" = win32 ]; then options=(--win32); fi
  KARGOMER_WINEPREFIX="$wine_stem" scripts/wine-run.sh "${options[@]}" "$@"
}
# Runs reg.exe in the prefix $1, on the view of the registry that holds the
# program's entry. With wine32 installed, `wine reg` is the 32-bit reg.exe,
# which sees the 32-bit view of the registry: on 64-bit Windows the entry is
# in the 64-bit one.
wine_reg() {
  local prefix="$1" view=()
  shift
  if [ "$prefix" = win64 ]; then view=(/reg:64); fi
  wine_run "$prefix" reg "$@" "${view[@]}"
}
# The path $2 on C:\ of the prefix $1, seen from here.
unix_path() {
  local path="${2#C:\\}"
  echo "$(prefix_folder "$1")/drive_c/${path//\\//}"
}

# Ends the Wine server of the prefix folder $1, and with it the prefix's
# programs.
end_wine() {
  WINEPREFIX="$1" wineserver -k 2>/dev/null || true
  WINEPREFIX="$1" wineserver -w 2>/dev/null || true
}
# Ends the Wine servers of every prefix under the run's folder, those of
# the suites too.
end_all_wine() {
  local folder
  for folder in "$wine_stem"*-dpi*; do
    [ -d "$folder" ] || continue
    end_wine "$folder"
  done
}
