#!/usr/bin/env bash
# The Windows program: cross-builds it and runs its suites under Wine,
# checks that the exe imports only Windows' own DLLs and stays small, makes
# both packages with ./package.sh windows and checks the zip. Then, in the
# suites' Wine prefix, installs the setup silently (an older version first,
# this one over it, and this one again), checks the installed files, the
# Start-menu shortcut and the entry in Settings -> Apps, starts the program
# from its shortcut and finds its window, and uninstalls silently, which
# must leave the prefix's files and registry as they were before.
#
# Everything runs on one Xvfb and in Wine prefixes under a temporary folder;
# on exit the script ends their Wine servers and that X server, and nothing
# else.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

# What the setup makes, as data/windows/kargomer.nsi.in names it, stated
# again so that a change there shows here. The program's name is also its
# window's title.
readonly name='Каргомер'
readonly install_dir='C:\Program Files\Kargomer'
readonly uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kargomer'
readonly exe=kargomer.exe
readonly uninstaller=uninstall.exe
readonly notices=THIRD-PARTY-NOTICES.txt
readonly shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Каргомер.lnk'
# An installed version that the newer one replaces: older than any release.
readonly older_version=0.0.0
# The program runs alone: its C++ runtime is linked in, and what it imports
# comes with every Windows (names in lower case).
readonly windows_dlls=(
  advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll
  ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll
)
readonly max_exe_bytes=2500000
readonly window_timeout_s=20
readonly uninstall_timeout_s=30

fail() {
  # What Wine said, less Debian's notice that no 32-bit Wine is installed.
  if [ -s "${wine_log:-}" ]; then
    echo "-- Wine's messages:" >&2
    grep -v -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' -e 'apt-get install wine32' "$wine_log" | tail -n 20 >&2 || true
  fi
  echo "check-windows: FAILED: $*" >&2
  exit 1
}

ensure_packages "${KARGOMER_WINDOWS_PACKAGES[@]}"

tmp="$(mktemp -d)"
xvfb_pid=
cleanup() {
  local prefix
  for prefix in "$tmp"/wine-dpi*; do
    [ -d "$prefix" ] || continue
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
  done
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# The emulator (scripts/wine-run.sh) makes its prefixes from this name.
export KARGOMER_WINEPREFIX="$tmp/wine"
export WINEDEBUG=-all
# Wine names files in the Unix locale's character set: the shortcut's
# Cyrillic name needs UTF-8, and C.UTF-8 is there on every Debian.
export LC_ALL=C.UTF-8
wine_log="$tmp/wine.log"
wine_run() {
  scripts/wine-run.sh "$@" 2>>"$wine_log"
}
drive_c="$KARGOMER_WINEPREFIX-dpi96/drive_c"
# C:\ in the prefix, seen from here.
unix_path() {
  local path="${1#C:\\}"
  echo "$drive_c/${path//\\//}"
}

echo "== Xvfb, one display for the whole run"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; fail "Xvfb did not start"; }
  sleep 0.1
done
[ -s "$tmp/display" ] || fail "Xvfb named no display"
DISPLAY=":$(cat "$tmp/display")"
export DISPLAY
echo "DISPLAY=$DISPLAY"

echo "== cmake --preset windows && cmake --build --preset windows"
options=()
[ "${CI:-}" = true ] && options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
cmake --preset windows "${options[@]}" >/dev/null
cmake --build --preset windows

echo "== ctest --preset windows (under Wine)"
ctest --preset windows || fail "the Windows suites fail under Wine"

echo "== ./package.sh windows"
./package.sh windows
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)"
[ -n "$version" ] || fail "no project version in build-windows/CMakeCache.txt"
publisher="$(sed -n 's/^set(KARGOMER_PUBLISHER "\(.*\)")$/\1/p' CMakeLists.txt)"
[ -n "$publisher" ] || fail "no KARGOMER_PUBLISHER in CMakeLists.txt"
zip="kargomer-$version-windows-x64.zip"
setup="kargomer-$version-setup-x64.exe"
[ -f "$zip" ] || fail "package.sh windows made no $zip"
[ -f "$setup" ] || fail "package.sh windows made no $setup"

echo "== $zip: files and README.txt"
unzip -tq "$zip" >/dev/null || fail "$zip is damaged"
files="$(unzip -Z1 "$zip")"
[ "$files" = "$(printf '%s\n' "$exe" README.txt "$notices")" ] ||
  fail "$zip holds '${files//$'\n'/ }', not $exe, README.txt and $notices"
unzip -q "$zip" -d "$tmp/zip"
grep -q winpthreads "$tmp/zip/$notices" || fail "$notices does not name winpthreads, which the program carries"
readme="$tmp/zip/README.txt"
# Notepad takes UTF-8 only with a BOM, and wants CRLF.
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README.txt does not begin with a UTF-8 BOM"
iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "README.txt is not UTF-8"
! grep -q $'[^\r]$' "$readme" || fail "README.txt has lines that do not end in CRLF"
grep -q "^.*$name $version"$'\r$' "$readme" || fail "README.txt does not name $name $version"
tr -d '\r' <"$readme" | tail -n "$(wc -l <LICENSE)" | diff - LICENSE >/dev/null ||
  fail "README.txt does not end with the licence in LICENSE"
echo "${files//$'\n'/ }, README.txt in UTF-8 with BOM and CRLF, the licence at its end"

echo "== $exe: format, imports, size"
shipped_exe="$tmp/zip/$exe"
headers="$(x86_64-w64-mingw32-objdump -p "$shipped_exe")"
grep -q 'file format pei-x86-64' <<<"$headers" || fail "$exe is not a 64-bit Windows program"
grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" || fail "$exe is not a GUI-subsystem program"
imports="$(sed -n 's/^\tDLL Name: //p' <<<"$headers")"
[ -n "$imports" ] || fail "objdump shows no imports of $exe"
for dll in $imports; do
  [[ " ${windows_dlls[*]} " == *" ${dll,,} "* ]] || fail "$exe imports $dll, which does not come with Windows"
done
size="$(stat -c %s "$shipped_exe")"
[ "$size" -lt "$max_exe_bytes" ] || fail "$exe is $size bytes, not under $max_exe_bytes"
echo "imports: ${imports//$'\n'/ }; $size bytes"
[[ "$(x86_64-w64-mingw32-objdump -f "$setup")" == *'file format pei-x86-64'* ]] || fail "$setup is not a 64-bit program"

# Exports the registry key $1, all under it, as UTF-8 text into the file
# $2; fails when there is no such key.
export_key() {
  local file="$tmp/export.reg"
  rm -f "$file"
  wine_run reg export "$1" "Z:${file//\//\\}" /y >/dev/null || return 1
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' >"$2"
}
# A value of the exported entry as written there: "text" or dword:0000abcd.
entry_value() {
  sed -n "s/^\"$1\"=//p" "$tmp/entry.reg"
}
# A text value of the exported entry, unquoted and unescaped.
entry_text() {
  local value
  value="$(entry_value "$1")"
  [[ "$value" == \"*\" ]] || fail "$1 in the uninstall entry is not a text: '$value'"
  value="${value:1:${#value}-2}"
  value="${value//\\\\/$'\1'}"
  value="${value//\\\"/\"}"
  echo "${value//$'\1'/\\}"
}
expect_text() {
  local found
  found="$(entry_text "$1")"
  [ "$found" = "$2" ] || fail "$1 in the uninstall entry is '$found', not '$2'"
}
# Everything one could leave in the prefix: its files outside Windows' own
# folder, and the machine's and the user's software settings. NSIS leaves
# the uninstaller's copy in Temp for Windows to delete at the next start,
# which never comes under Wine.
snapshot() {
  (cd "$drive_c" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -print | sort) >"$1.files"
  export_key 'HKLM\Software' "$1.hklm"
  export_key 'HKCU\Software' "$1.hkcu"
}
# Checks what a silent setup of the version $1 left.
check_installed() {
  local expected_version="$1" installed
  installed="$(cd "$(unix_path "$install_dir")" 2>/dev/null && ls -A)" || fail "no folder $install_dir"
  [ "$installed" = "$(printf '%s\n' "$exe" "$notices" "$uninstaller" | sort)" ] ||
    fail "$install_dir holds '${installed//$'\n'/ }', not $exe, $notices and $uninstaller"
  cmp -s "$shipped_exe" "$(unix_path "$install_dir\\$exe")" || fail "the installed $exe is not the one in $zip"

  local link
  link="$(unix_path "$shortcut")"
  [ -f "$link" ] || fail "no shortcut $shortcut"
  # The shell link's flags: HasIconLocation is 0x40.
  local flags
  flags="$(od -An -tu4 -j20 -N4 "$link" | tr -d ' ')"
  (((flags & 0x40) != 0)) || fail "the shortcut has no icon"
  # Its texts in UTF-16; one may follow its length if that is printable.
  local texts
  texts="$(x86_64-w64-mingw32-strings -el "$link")"
  grep -qF "$install_dir\\$exe" <<<"$texts" || fail "the shortcut does not start $install_dir\\$exe"
  grep -qxF "$install_dir" <<<"$texts" || fail "the shortcut does not start in $install_dir"

  export_key "$uninstall_key" "$tmp/entry.reg" || fail "no uninstall entry $uninstall_key"
  expect_text DisplayName "$name"
  expect_text DisplayVersion "$expected_version"
  expect_text Publisher "$publisher"
  expect_text DisplayIcon "$install_dir\\$exe,0"
  expect_text InstallLocation "$install_dir"
  expect_text UninstallString "\"$install_dir\\$uninstaller\""
  expect_text QuietUninstallString "\"$install_dir\\$uninstaller\" /S"
  for flag in NoModify NoRepair; do
    [ "$(entry_value $flag)" = dword:00000001 ] || fail "$flag in the uninstall entry is '$(entry_value $flag)', not 1"
  done
  local estimated kb
  estimated="$(entry_value EstimatedSize)"
  [[ "$estimated" =~ ^dword:[0-9a-f]{8}$ ]] || fail "EstimatedSize in the uninstall entry is '$estimated'"
  estimated=$((16#${estimated#dword:}))
  kb=$(($(cat "$(unix_path "$install_dir")"/* | wc -c) / 1024))
  ((estimated >= kb - 1 && estimated <= kb + 1)) || fail "EstimatedSize is $estimated KB, the folder $kb KB"

  export_key "${uninstall_key%\\*}" "$tmp/entries.reg" || fail "no uninstall entries at all"
  local entries
  entries="$(grep -cxF "\"DisplayName\"=\"$name\"" "$tmp/entries.reg" || true)"
  [ "$entries" = 1 ] || fail "$entries uninstall entries are named $name"
  echo "$install_dir: ${installed//$'\n'/ }; shortcut with icon; entry $name $expected_version, $estimated KB"
}

echo "== the prefix before the setup"
wine_run cmd /c exit
snapshot "$tmp/before"
echo "$(wc -l <"$tmp/before.files") files, $(grep -c '^\[' "$tmp/before.hklm") + $(grep -c '^\[' "$tmp/before.hkcu") registry keys"

echo "== an older setup, $older_version, installed silently"
# The same script with an older version and another output.
nsi=build-windows/windows/kargomer.nsi
sed -e "s/^!define VERSION .*/!define VERSION \"$older_version\"/" \
  -e "s/^!define VERSION_QUAD .*/!define VERSION_QUAD \"$older_version.0\"/" \
  -e "s|^OutFile .*|OutFile \"$tmp/older-setup.exe\"|" "$nsi" >"$tmp/older.nsi"
[ "$(diff "$nsi" "$tmp/older.nsi" | grep -c '^>')" = 3 ] || fail "$nsi no longer has its version and output where this check looks"
makensis -V2 -WX -INPUTCHARSET UTF8 "$tmp/older.nsi" || fail "makensis failed on the older version"
wine_run "$tmp/older-setup.exe" /S || fail "the older setup /S ended with status $?"
check_installed "$older_version"

echo "== $setup /S over it"
wine_run "$setup" /S || fail "$setup /S over $older_version ended with status $?"
check_installed "$version"

echo "== $setup /S again, over itself"
wine_run "$setup" /S || fail "$setup /S over itself ended with status $?"
check_installed "$version"

echo "== the program from its shortcut: its window"
# start opens the shortcut as Explorer would, and need not wait for the
# program: the program is found by its window.
wine_run start /unix "$(unix_path "$shortcut")" || fail "start could not open the shortcut"
window=
for _ in $(seq $((window_timeout_s * 5))); do
  window="$(xwininfo -root -children |
    awk -v title="\"$name\": (\"$exe\" \"$exe\")" 'index($0, title) && !found {print $1; found = 1}')"
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || fail "no window titled $name appeared within $window_timeout_s s"
program_pid="$(xdotool getwindowpid "$window")"
# Only a program of this check's prefix is this check's to end.
grep -qxF "WINEPREFIX=${drive_c%/drive_c}" <<<"$(tr '\0' '\n' <"/proc/$program_pid/environ")" ||
  fail "the window $window is not of a program in this check's Wine prefix"
xwininfo -id "$window" | sed -n 's/^xwininfo: //p; s/^ *\(Width\|Height\): /  \1: /p'
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "the program ended on its own"
# Alt+F4 closes it as a user would.
timeout 10 xdotool windowfocus --sync "$window" key alt+F4 || fail "xdotool could not give the window the focus and Alt+F4"
for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$program_pid" 2>/dev/null; then
  kill "$program_pid" 2>/dev/null || true
  fail "the program did not end on Alt+F4"
fi
echo "started from the shortcut, closed with Alt+F4"

echo "== the uninstaller, silently, as the entry's QuietUninstallString says"
export_key "$uninstall_key" "$tmp/entry.reg" || fail "no uninstall entry $uninstall_key"
quiet="$(entry_text QuietUninstallString)"
[[ "$quiet" =~ ^\"(.*)\"\ /S$ ]] || fail "QuietUninstallString is '$quiet'"
wine_run "${BASH_REMATCH[1]}" /S || fail "$quiet ended with status $?"
# It returns at once, and its copy in Temp does the work.
gone=false
for _ in $(seq $((uninstall_timeout_s * 5))); do
  if [ ! -e "$(unix_path "$install_dir")" ] && [ ! -e "$(unix_path "$shortcut")" ] &&
    ! export_key "$uninstall_key" "$tmp/entry.reg"; then
    gone=true
    break
  fi
  sleep 0.2
done
[ ! -e "$(unix_path "$install_dir")" ] || fail "$install_dir is left: $(ls -A "$(unix_path "$install_dir")")"
[ ! -e "$(unix_path "$shortcut")" ] || fail "the shortcut is left"
[ "$gone" = true ] || fail "the uninstall entry is left"
echo "folder, shortcut and entry are gone"

echo "== the prefix after the uninstaller, against before the setup"
snapshot "$tmp/after"
for part in files hklm hkcu; do
  diff -u "$tmp/before.$part" "$tmp/after.$part" || fail "the uninstaller leaves the prefix's $part changed"
done
echo "the same files and registry keys as before"

echo "check-windows: passed in ${SECONDS} s"
