#!/usr/bin/env bash
# Runs a Windows program under Wine: the Windows builds' test emulator.
#
#   scripts/wine-run.sh [--win32] PROGRAM [ARGUMENT...]
#
# The prefix is a 64-bit Windows, which runs 64- and 32-bit programs, or
# with --win32 a 32-bit one (WINEARCH=win32), which runs only 32-bit ones.
# It is $KARGOMER_WINEPREFIX (build-windows/wine unless set) with -win32 for
# a 32-bit one and the screen resolution appended, -dpi96 or
# -dpi$KARGOMER_WINE_DPI, since Wine reads the resolution once per prefix.
# A missing prefix is made on first use, with the fonts that every Windows
# has in its Fonts folder: those of Debian's fonts-wine, which Wine does not
# read from where Debian puts them. The user locale follows LC_ALL, as Wine
# takes it from there. Windows need an X display: run the window tests
# under xvfb-run.
set -euo pipefail

# Where Debian's fonts-wine puts the fonts that Windows has.
readonly windows_fonts=/usr/share/wine/fonts

# Makes the prefix $WINEPREFIX at the resolution $1 if it is missing, and
# gives it the fonts.
prepare_prefix() {
  local dpi="$1"
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    # Tests start in parallel; only one of them makes the prefix.
    flock 9
    if [ ! -f "$WINEPREFIX/.kargomer-ready" ]; then
      wineboot --init >/dev/null 2>&1
      wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
      # Wine frames its windows itself, as Windows does, rather than waiting
      # for a window manager that a test display does not have.
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
      # The resolution is read when the prefix's server starts.
      wineserver --wait
      touch "$WINEPREFIX/.kargomer-ready"
    fi
    # Also into a prefix made before the fonts were; Wine reads the folder
    # as each program starts.
    cp -n "$windows_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/"
  ) 9>"$WINEPREFIX.lock"
}

main() {
  local root dpi prefix
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  dpi="${KARGOMER_WINE_DPI:-96}"
  prefix="${KARGOMER_WINEPREFIX:-$root/build-windows/wine}"
  if [ "${1:-}" = --win32 ]; then
    shift
    export WINEARCH=win32
    prefix+=-win32
  else
    export WINEARCH=win64
  fi
  export WINEPREFIX="$prefix-dpi$dpi"
  if [ ! -d "$windows_fonts" ]; then
    echo "wine-run.sh: no $windows_fonts: install fonts-wine (scripts/packages.sh names it)" >&2
    exit 1
  fi
  export WINEDEBUG="${WINEDEBUG:--all}"
  # No prompts to install Wine's Mono or Gecko: nothing here uses them. And
  # no winemenubuilder, which copies a prefix's Start-menu shortcuts and file
  # types into this machine's desktop menu: a setup's shortcut stays inside.
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}"
  prepare_prefix "$dpi"

  # The prefix's server, and Wine's own processes that the first program
  # starts, must not hold the test's output open: CTest would wait for them
  # to end. Both are started apart and stay a while for the next program.
  # (Where a server runs already, the new one gives way at once.) The
  # desktop's process is one of them, started here by asking for the desktop
  # window: otherwise the first program to open a window starts it, and while
  # it starts, that program may read the regional settings of the locale the
  # prefix ran under before instead of its own.
  wineserver --persistent=30 </dev/null >/dev/null 2>&1 || true
  wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1

  exec wine "$@"
}

main "$@"
