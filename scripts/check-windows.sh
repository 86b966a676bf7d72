#!/usr/bin/env bash
# The Windows program, x64 and x86: cross-builds each and runs its suites
# under Wine (x86 under 32-bit Wine), checks that each exe imports only what
# Windows 7 has and stays small, makes the packages with ./package.sh
# windows and checks both zips. Then installs the one setup silently in a
# 64-bit and in a 32-bit Wine prefix: in the 64-bit one over the released
# 1.0.0, which its own 64-bit setup installs first; in the 32-bit one over
# an older version of this setup, after it has refused an older Windows.
# Over it once more, each time checking that the right program is
# installed, with its Start-menu shortcut and its entry in Settings -> Apps
# in the registry view of the prefix's own Windows; then starts the program
# from its shortcut and finds its window, and uninstalls silently, which
# must leave the prefix's files and registry as they were before.
#
# With KARGOMER_WINDOWS_SCREENSHOT=PATH, the screen with each started
# program's window is saved as PATH.<prefix>.png, to look at.
#
# Everything runs on one Xvfb and in Wine prefixes under a temporary folder;
# on exit the script ends their Wine servers and that X server, and nothing
# else.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/facts.sh

# What the setup makes, as data/windows/kargomer.nsi.in names it, stated
# again so that a change there shows here. The program's name is also its
# window's title.
readonly name='Каргомер'
readonly install_dir='C:\Program Files\Kargomer'
readonly uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kargomer'
# Where a 32-bit program would go on 64-bit Windows, which this one must not.
readonly install_dir_x86_on_x64='C:\Program Files (x86)\Kargomer'
readonly uninstall_key_x86_on_x64='HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Kargomer'
readonly exe=kargomer.exe
readonly uninstaller=uninstall.exe
readonly notices=THIRD-PARTY-NOTICES.txt
readonly shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Каргомер.lnk'
# The released version whose 64-bit setup the new one replaces: the commit
# of its release, from which its setup script is taken.
readonly released_version=1.0.0
readonly released_commit=c105b80f9368e0689b8923835544925b3dd7d840
# An installed version that the newer one replaces: older than any release.
readonly older_version=0.0.0
# What the setup says when Windows is too old: ERROR_OLD_WIN_VERSION.
readonly old_windows_status=1150
readonly max_exe_bytes=2500000
readonly window_timeout_s=20
readonly uninstall_timeout_s=30

fail() {
  if [ -s "${wine_log:-}" ]; then
    echo "-- Wine's messages:" >&2
    tail -n 20 "$wine_log" >&2
  fi
  echo "check-windows: FAILED: $*" >&2
  exit 1
}

# Ends the Wine servers of the prefixes under the run's folder $1 and the
# X server whose pid is $2, if any, then removes that folder.
cleanup() {
  local run="$1" xvfb="$2" prefix
  for prefix in "$run"/wine*-dpi*; do
    [ -d "$prefix" ] || continue
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
  done
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$run"
}

# The round trips run in two Wine prefixes, each named by the Windows it
# plays: win64 or win32, which scripts/wine-run.sh makes at 96 dpi (with
# --win32 for the 32-bit one).

# The folder of the prefix $1.
prefix_folder() {
  case "$1" in
    win64) echo "$KARGOMER_WINEPREFIX-dpi96" ;;
    win32) echo "$KARGOMER_WINEPREFIX-win32-dpi96" ;;
    *) fail "no Wine prefix '$1'" ;;
  esac
}
# Runs a program in the prefix $1.
wine_run() {
  local prefix="$1"
  shift
  local options=()
  if [ "$prefix" = win32 ]; then options=(--win32); fi
  scripts/wine-run.sh "${options[@]}" "$@" 2>>"$wine_log"
}
# Runs reg.exe in the prefix $1, on the view of the registry that holds the
# program's entry. With wine32 installed, `wine reg` is the 32-bit reg.exe,
# which sees the 32-bit view of the registry: on 64-bit Windows the entry
# is in the 64-bit one.
wine_reg() {
  local prefix="$1"
  shift
  local view=()
  if [ "$prefix" = win64 ]; then view=(/reg:64); fi
  wine_run "$prefix" reg "$@" "${view[@]}"
}
# The path $2 on C:\ of the prefix $1, seen from here.
unix_path() {
  local path="${2#C:\\}"
  echo "$(prefix_folder "$1")/drive_c/${path//\\//}"
}

# Checks the zip of one processor, $1 (x64 or x86), and its exe, built for
# the mingw-w64 target $2, of the objdump format $3, whose manifest names
# the processor $4; unpacks it into $tmp/zip-$1.
check_zip() {
  local arch="$1" target="$2" format="$3" manifest_processor="$4"
  local zip="kargomer-$version-windows-$arch.zip"
  [ -f "$zip" ] || fail "package.sh windows made no $zip"
  echo "== $zip: files and README.txt"
  unzip -tq "$zip" >/dev/null || fail "$zip is damaged"
  local files
  files="$(unzip -Z1 "$zip")"
  [ "$files" = "$(printf '%s\n' "$exe" README.txt "$notices")" ] ||
    fail "$zip holds '${files//$'\n'/ }', not $exe, README.txt and $notices"
  local unpacked="$tmp/zip-$arch"
  unzip -q "$zip" -d "$unpacked"
  grep -q winpthreads "$unpacked/$notices" || fail "$notices does not name winpthreads, which the program carries"
  local readme="$unpacked/README.txt"
  # Notepad takes UTF-8 only with a BOM, and wants CRLF.
  [ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README.txt does not begin with a UTF-8 BOM"
  iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "README.txt is not UTF-8"
  ! grep -q $'[^\r]$' "$readme" || fail "README.txt has lines that do not end in CRLF"
  grep -q "^.*$name $version"$'\r$' "$readme" || fail "README.txt does not name $name $version"
  # It tells which file to take, and which one this is.
  local package
  for package in "$setup" "kargomer-$version-windows-x64.zip" "kargomer-$version-windows-x86.zip"; do
    grep -qF "$package" "$readme" || fail "README.txt does not name $package"
  done
  grep -qF "($arch)" "$readme" || fail "README.txt of $zip does not say it is the $arch one"
  tr -d '\r' <"$readme" | tail -n "$(wc -l <LICENSE)" | diff - LICENSE >/dev/null ||
    fail "README.txt does not end with the licence in LICENSE"
  echo "${files//$'\n'/ }, README.txt in UTF-8 with BOM and CRLF, the licence at its end"

  echo "== $exe ($arch): format, imports on Windows 7, size"
  local shipped="$unpacked/$exe" headers size
  headers="$("$target-objdump" -p "$shipped")"
  grep -q "file format $format" <<<"$headers" || fail "the $exe of $zip is not $format"
  grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" || fail "the $exe of $zip is not a GUI-subsystem program"
  scripts/check-win7-imports.sh "$target" "$baseline" "$shipped" || fail "the $exe of $zip would not start on Windows 7"
  # Windows starts a program whose manifest names another processor, for
  # itself or for the common controls, nowhere (Wine does).
  local named
  named="$(grep -ao 'processorArchitecture="[^"]*"' "$shipped" | sort -u)"
  [ "$named" = "processorArchitecture=\"$manifest_processor\"" ] ||
    fail "the manifest of the $exe of $zip names '${named//$'\n'/ }', not $manifest_processor alone"
  size="$(stat -c %s "$shipped")"
  [ "$size" -lt "$max_exe_bytes" ] || fail "the $exe of $zip is $size bytes, not under $max_exe_bytes"
  echo "$size bytes, its manifest for $manifest_processor"
}
# Exports the registry key $2 of the prefix $1, all under it, as UTF-8
# text into the file $3; fails when there is no such key.
export_key() {
  local prefix="$1" key="$2" text="$3" file="$tmp/export.reg"
  rm -f "$file"
  wine_reg "$prefix" export "$key" "Z:${file//\//\\}" /y >/dev/null || return 1
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' >"$text"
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
# which never comes under Wine. Of the prefix $1, into files named $2.*.
snapshot() {
  local prefix="$1" stem="$2"
  (cd "$(prefix_folder "$prefix")/drive_c" &&
    find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -print | sort) >"$stem.files"
  export_key "$prefix" 'HKLM\Software' "$stem.hklm"
  # Wine looks up the system parameters a program reads (a tooltip reads
  # the mouse's) under a volatile key of its own, which it makes, empty,
  # where it is missing. Windows has no such key: an empty one is left out.
  export_key "$prefix" 'HKCU\Software' "$stem.hkcu.all"
  awk 'index($0, "[HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters") == 1 {
         header = $0
         if ((getline line) > 0 && line == "") next
         print header
         $0 = line
       }
       1' "$stem.hkcu.all" >"$stem.hkcu"
}
# Checks what a silent setup of the version $2 left in the prefix $1: the
# program $3.
check_installed() {
  local prefix="$1" expected_version="$2" expected_exe="$3" installed
  installed="$(cd "$(unix_path "$prefix" "$install_dir")" 2>/dev/null && ls -A)" || fail "no folder $install_dir"
  [ "$installed" = "$(printf '%s\n' "$exe" "$notices" "$uninstaller" | sort)" ] ||
    fail "$install_dir holds '${installed//$'\n'/ }', not $exe, $notices and $uninstaller"
  cmp -s "$expected_exe" "$(unix_path "$prefix" "$install_dir\\$exe")" || fail "the installed $exe is not $expected_exe"
  [ ! -e "$(unix_path "$prefix" "$install_dir_x86_on_x64")" ] || fail "$install_dir_x86_on_x64 is there too"

  local link
  link="$(unix_path "$prefix" "$shortcut")"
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

  export_key "$prefix" "$uninstall_key" "$tmp/entry.reg" || fail "no uninstall entry $uninstall_key"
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
  kb=$(($(cat "$(unix_path "$prefix" "$install_dir")"/* | wc -c) / 1024))
  ((estimated >= kb - 1 && estimated <= kb + 1)) || fail "EstimatedSize is $estimated KB, the folder $kb KB"

  export_key "$prefix" "${uninstall_key%\\*}" "$tmp/entries.reg" || fail "no uninstall entries at all"
  local entries
  entries="$(grep -cxF "\"DisplayName\"=\"$name\"" "$tmp/entries.reg" || true)"
  [ "$entries" = 1 ] || fail "$entries uninstall entries are named $name"
  # None in the 32-bit view of 64-bit Windows, either.
  ! wine_reg "$prefix" query "$uninstall_key_x86_on_x64" >/dev/null 2>&1 ||
    fail "there is an uninstall entry $uninstall_key_x86_on_x64 too"
  echo "$install_dir: ${installed//$'\n'/ } (${expected_exe#"$tmp/"}); shortcut with icon; entry $name $expected_version, $estimated KB"
}

# The setup script $1 made again into $3 with the version $2 and no other
# change.
setup_of_version() {
  local nsi="$1" older="$2" output="$3"
  sed -e "s/^!define VERSION .*/!define VERSION \"$older\"/" \
    -e "s/^!define VERSION_QUAD .*/!define VERSION_QUAD \"$older.0\"/" \
    -e "s|^OutFile .*|OutFile \"$output\"|" "$nsi" >"$output.nsi"
  [ "$(diff "$nsi" "$output.nsi" | grep -c '^>')" = 3 ] || fail "$nsi no longer has its version and output where this check looks"
  makensis -V2 -WX -INPUTCHARSET UTF8 "$output.nsi" || fail "makensis failed on $output.nsi"
}

# The released version's 64-bit setup: its script as released, filled in as
# its build did, with this build's x64 program in place of its own.
released_setup() {
  local output="$1" released="$tmp/released.nsi"
  git cat-file -e "$released_commit" 2>/dev/null || fail "no commit $released_commit of $released_version in this clone's history"
  # makensis reads paths from the script's folder.
  local build="$PWD/build-windows"
  git show "$released_commit:data/windows/kargomer.nsi.in" |
    sed -e "s|@PROJECT_VERSION@|$released_version|g" \
      -e "s|@PROJECT_VERSION_MAJOR@.@PROJECT_VERSION_MINOR@.@PROJECT_VERSION_PATCH@|$released_version|g" \
      -e "s|@KARGOMER_NOTICES_FILE@|$notices|g" -e "s|@KARGOMER_PUBLISHER@|$publisher|g" \
      -e "s|@KARGOMER_SETUP@|$output|g" -e "s|@KARGOMER_ICO@|$build/app/kargomer.ico|g" \
      -e "s|@KARGOMER_SETUP_LICENSE@|$build/windows/LICENSE.txt|g" -e "s|@KARGOMER_SETUP_EXE@|$tmp/zip-x64/$exe|g" \
      -e "s|@KARGOMER_SETUP_NOTICES@|$build/windows/$notices|g" >"$released"
  ! grep -n '@[A-Z_]*@' "$released" || fail "$released_version's setup script has more to fill in"
  grep -qx 'Target amd64-unicode' "$released" || fail "$released_version's setup script is not the 64-bit one"
  makensis -V2 -WX -INPUTCHARSET UTF8 "$released" || fail "makensis failed on $released_version's setup script"
}

# Starts the program from its shortcut in the prefix $1 as Explorer would,
# finds its window, and closes it with Alt+F4 as a user would.
start_from_shortcut() {
  local prefix="$1"
  # start need not wait for the program: the program is found by its window.
  wine_run "$prefix" start /unix "$(unix_path "$prefix" "$shortcut")" || fail "start could not open the shortcut"
  local window=
  for _ in $(seq $((window_timeout_s * 5))); do
    window="$(xwininfo -root -children |
      awk -v title="\"$name\": (\"$exe\" \"$exe\")" 'index($0, title) && !found {print $1; found = 1}')"
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || fail "no window titled $name appeared within $window_timeout_s s"
  local program_pid
  program_pid="$(xdotool getwindowpid "$window")"
  # Only a program of this check's prefix is this check's to end.
  grep -qxF "WINEPREFIX=$(prefix_folder "$prefix")" <<<"$(tr '\0' '\n' <"/proc/$program_pid/environ")" ||
    fail "the window $window is not of a program in this check's Wine prefix"
  xwininfo -id "$window" | sed -n 's/^xwininfo: //p; s/^ *\(Width\|Height\): /  \1: /p'
  if [ -n "${KARGOMER_WINDOWS_SCREENSHOT:-}" ]; then
    import -window root "$KARGOMER_WINDOWS_SCREENSHOT.$(basename "$(prefix_folder "$prefix")").png"
  fi
  sleep 1
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended on its own"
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
}

# Uninstalls from the prefix $1 silently, as the entry's
# QuietUninstallString says, and finds nothing left against the snapshot $2.
uninstall_to() {
  local prefix="$1" before="$2"
  export_key "$prefix" "$uninstall_key" "$tmp/entry.reg" || fail "no uninstall entry $uninstall_key"
  local quiet
  quiet="$(entry_text QuietUninstallString)"
  [[ "$quiet" =~ ^\"(.*)\"\ /S$ ]] || fail "QuietUninstallString is '$quiet'"
  wine_run "$prefix" "${BASH_REMATCH[1]}" /S || fail "$quiet ended with status $?"
  # It returns at once, and its copy in Temp does the work.
  local gone=false
  for _ in $(seq $((uninstall_timeout_s * 5))); do
    if [ ! -e "$(unix_path "$prefix" "$install_dir")" ] && [ ! -e "$(unix_path "$prefix" "$shortcut")" ] &&
      ! export_key "$prefix" "$uninstall_key" "$tmp/entry.reg"; then
      gone=true
      break
    fi
    sleep 0.2
  done
  [ ! -e "$(unix_path "$prefix" "$install_dir")" ] ||
    fail "$install_dir is left: $(ls -A "$(unix_path "$prefix" "$install_dir")")"
  [ ! -e "$(unix_path "$prefix" "$shortcut")" ] || fail "the shortcut is left"
  [ "$gone" = true ] || fail "the uninstall entry is left"
  echo "folder, shortcut and entry are gone"

  echo "-- the prefix after the uninstaller, against before the setup"
  snapshot "$prefix" "$tmp/after"
  local part
  for part in files hklm hkcu; do
    diff -u "$before.$part" "$tmp/after.$part" || fail "the uninstaller leaves the prefix's $part changed"
  done
  echo "the same files and registry keys as before"
}

# The round trip in the prefix $1: the setup over an installed older one
# (made by the function $3 as the version $4), over itself, the program
# started, and uninstalled. The prefix's own program is $2. The function
# $5, if given, runs first in the prefix, and must leave nothing either.
round_trip() {
  local prefix="$1" program="$2" make_older="$3" older="$4" first="${5:-}"
  echo "-- the prefix before the setup: $(wine_run "$prefix" cmd /c ver | tr -d '\r' | grep .), as Wine plays it"
  snapshot "$prefix" "$tmp/before"
  echo "$(wc -l <"$tmp/before.files") files, $(grep -c '^\[' "$tmp/before.hklm") + $(grep -c '^\[' "$tmp/before.hkcu") registry keys"
  [ -z "$first" ] || "$first" "$prefix"

  echo "-- the setup of $older, installed silently"
  "$make_older" "$tmp/setup-$older.exe"
  wine_run "$prefix" "$tmp/setup-$older.exe" /S || fail "the setup of $older /S ended with status $?"
  check_installed "$prefix" "$older" "$program"

  echo "-- $setup /S over it"
  wine_run "$prefix" "$setup" /S || fail "$setup /S over $older ended with status $?"
  check_installed "$prefix" "$version" "$program"

  echo "-- $setup /S again, over itself"
  wine_run "$prefix" "$setup" /S || fail "$setup /S over itself ended with status $?"
  check_installed "$prefix" "$version" "$program"

  echo "-- the program from its shortcut: its window"
  start_from_shortcut "$prefix"

  echo "-- the uninstaller, silently"
  uninstall_to "$prefix" "$tmp/before"
}

older_setup() { setup_of_version build-windows/windows/kargomer.nsi "$older_version" "$1"; }

# Windows older than 7 (Vista, as the prefix $1 plays it) is refused, with
# nothing installed.
refused_on_vista() {
  local prefix="$1"
  echo "-- on Windows Vista, the setup refuses"
  wine_run "$prefix" reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d vista /f >/dev/null
  local status=0
  wine_run "$prefix" "$setup" /S || status=$?
  wine_run "$prefix" reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null
  # Wine passes on the status's low byte.
  [ "$status" = $((old_windows_status % 256)) ] ||
    fail "$setup /S on Windows Vista ended with status $status, not $old_windows_status (modulo 256)"
  [ ! -e "$(unix_path "$prefix" "$install_dir")" ] || fail "$setup /S on Windows Vista made $install_dir"
  echo "ended with status $old_windows_status (modulo 256: $status) and installed nothing"
}

main() {
  ensure_windows_packages

  # The run's own folder: the Wine prefixes, the unpacked zips, the setups
  # and the registry's exports.
  tmp="$(mktemp -d)"
  readonly tmp
  trap 'cleanup "$tmp" "${xvfb_pid:-}"' EXIT

  # The emulator (scripts/wine-run.sh) makes its prefixes from this name.
  export KARGOMER_WINEPREFIX="$tmp/wine"
  export WINEDEBUG=-all
  # Wine names files in the Unix locale's character set: the shortcut's
  # Cyrillic name needs UTF-8, and C.UTF-8 is there on every Debian.
  export LC_ALL=C.UTF-8
  readonly wine_log="$tmp/wine.log"

  echo "== Xvfb, one display for the whole run"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  readonly xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.1
  done
  [ -s "$tmp/display" ] || fail "Xvfb named no display"
  DISPLAY=":$(cat "$tmp/display")"
  export DISPLAY
  echo "DISPLAY=$DISPLAY"

  local options=() preset
  [ "${CI:-}" = true ] && options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
  for preset in windows windows-x86; do
    echo "== cmake --preset $preset && cmake --build --preset $preset"
    cmake --preset "$preset" "${options[@]}" >/dev/null
    cmake --build --preset "$preset"
    echo "== ctest --preset $preset (under Wine)"
    ctest --preset "$preset" || fail "the $preset suites fail under Wine"
  done

  echo "== ./package.sh windows"
  ./package.sh windows
  source_facts build-windows
  readonly version="$KARGOMER_VERSION" baseline="$KARGOMER_WINDOWS_BASELINE" publisher="$KARGOMER_PUBLISHER"
  readonly setup="kargomer-$version-setup.exe"
  [ -f "$setup" ] || fail "package.sh windows made no $setup"

  check_zip x64 x86_64-w64-mingw32 pei-x86-64 amd64
  check_zip x86 i686-w64-mingw32 pei-i386 x86
  # It must run on 32-bit Windows too.
  [[ "$(x86_64-w64-mingw32-objdump -f "$setup")" == *'file format pei-i386'* ]] || fail "$setup is not a 32-bit program"

  echo "== 64-bit Windows: the x64 program, over the released $released_version"
  round_trip win64 "$tmp/zip-x64/$exe" released_setup "$released_version"

  echo "== 32-bit Windows: the x86 program, over an older version"
  round_trip win32 "$tmp/zip-x86/$exe" older_setup "$older_version" refused_on_vista

  echo "check-windows: passed in ${SECONDS} s"
}

main "$@"
