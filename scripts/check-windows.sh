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
# must leave the prefix's files and registry as they were before. A silent
# setup starts nothing. In the 64-bit prefix the setup also runs through
# its pages as a user runs it, over an installed version, and its finish
# page starts the program; then the uninstaller runs through its pages.
# What those pages show, read by tests/setup/page_texts.cpp, must name the
# program where Russian needs no ending, state the size that the entry in
# Settings -> Apps gives, and tell the upgrade in words, not in a command.
# The suites and the round trips run with the fonts that Windows has
# (scripts/wine-run.sh).
#
# Each of those is a named check, reported as scripts/checks.sh has it
# ("ok N - NAME", or "not ok N - NAME" with what it found); a failed one
# ends only itself, and the checks that need it say so and do not run: a
# fault in one prefix hides nothing in the other. The run closes with
# "windows: N passed, N failed" and fails when any check failed.
#
# With KARGOMER_WINDOWS_SCREENSHOT=PATH, the screen with each started
# program's window is saved as PATH.<prefix>.png, and the finish page as
# PATH.finish-page.png, to look at.
#
# Everything runs on one Xvfb and in Wine prefixes under a temporary folder;
# on exit the script ends their Wine servers and that X server, and nothing
# else.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/facts.sh
source scripts/checks.sh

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
# The setup's and the uninstaller's windows, as their captions begin.
readonly setup_title="Установка программы «$name»"
readonly uninstaller_title="Удаление программы «$name»"
# What their pages say where NSIS's Russian texts would decline the name
# or put it in the wrong case, as the setup script words it.
readonly setup_sentences=(
  "$setup_title"
  "Перед установкой программы «$name» ознакомьтесь с лицензионным соглашением."
  "Программа «$name» будет установлена в указанную папку."
  "Завершение работы мастера установки программы «$name»"
  "Запустить программу «$name»"
)
readonly uninstaller_sentences=(
  "$uninstaller_title"
  "Программа «$name» будет удалена из вашего компьютера."
)
# Reads what the pages of a setup's window show; a 32-bit program, as the
# setup is.
readonly page_texts=build-windows-x86/tests/setup/kargomer_page_texts.exe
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
readonly setup_timeout_s=60
readonly uninstall_timeout_s=30
# The Wine prefixes are made under the run's folder from this name, by
# scripts/wine-run.sh (from KARGOMER_WINEPREFIX) for the suites and the
# round trips alike.
readonly wine_stem=wine

# Ends the check that calls it, saying why.
fail() {
  echo "$*" >&2
  exit 1
}

# Ends the Wine server of the prefix folder $1, and with it the prefix's
# programs.
end_wine() {
  WINEPREFIX="$1" wineserver -k 2>/dev/null || true
  WINEPREFIX="$1" wineserver -w 2>/dev/null || true
}

# Ends the Wine servers of the prefixes under the run's folder $1 and the
# X server whose pid is $2, if any, then removes that folder.
cleanup() {
  local run="$1" xvfb="$2" prefix
  for prefix in "$run/$wine_stem"*-dpi*; do
    [ -d "$prefix" ] || continue
    end_wine "$prefix"
  done
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$run"
}

# The round trips run in two Wine prefixes under the run's folder, each
# named by the Windows it plays: win64 or win32, which scripts/wine-run.sh
# makes at 96 dpi (with --win32 for the 32-bit one).

# The folder of the prefix $2 of the run's folder $1.
prefix_folder() {
  case "$2" in
    win64) echo "$1/$wine_stem-dpi96" ;;
    win32) echo "$1/$wine_stem-win32-dpi96" ;;
    *) fail "no Wine prefix '$2'" ;;
  esac
}
# Runs a program in the prefix $2 of the run's folder $1; Wine's messages
# go with the check's.
wine_run() {
  local run="$1" prefix="$2"
  shift 2
  local options=()
  if [ "$prefix" = win32 ]; then options=(--win32); fi
  KARGOMER_WINEPREFIX="$run/$wine_stem" scripts/wine-run.sh "${options[@]}" "$@"
}
# Runs reg.exe in the prefix $2 of the run's folder $1, on the view of the
# registry that holds the program's entry. With wine32 installed, `wine reg`
# is the 32-bit reg.exe, which sees the 32-bit view of the registry: on
# 64-bit Windows the entry is in the 64-bit one.
wine_reg() {
  local run="$1" prefix="$2"
  shift 2
  local view=()
  if [ "$prefix" = win64 ]; then view=(/reg:64); fi
  wine_run "$run" "$prefix" reg "$@" "${view[@]}"
}
# The path $3 on C:\ of the prefix $2 of the run's folder $1, seen from here.
unix_path() {
  local path="${3#C:\\}"
  echo "$(prefix_folder "$1" "$2")/drive_c/${path//\\//}"
}

# Waits for the X server $2 to name its display in the run's folder $1.
wait_for_display() {
  local run="$1" xvfb="$2"
  for _ in $(seq 100); do
    [ -s "$run/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$run/xvfb.log"; fail "Xvfb did not start"; }
    sleep 0.1
  done
  [ -s "$run/display" ] || fail "Xvfb named no display"
  note "DISPLAY=:$(cat "$run/display")"
}

# Configures and builds the preset $1.
build_preset() {
  local preset="$1" options=()
  [ "${CI:-}" = true ] && options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
  cmake --preset "$preset" "${options[@]}" >/dev/null
  cmake --build --preset "$preset"
}

# Runs the suites of the preset $2 under Wine, in prefixes under the run's
# folder $1.
run_suites() {
  local run="$1" preset="$2"
  KARGOMER_WINEPREFIX="$run/$wine_stem" ctest --preset "$preset" | tee "$run/ctest.log"
  note "$(grep 'tests passed' "$run/ctest.log")"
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

# The one setup $1 runs on 32-bit Windows too.
check_setup() {
  local setup="$1"
  [[ "$(x86_64-w64-mingw32-objdump -f "$setup")" == *'file format pei-i386'* ]] || fail "$setup is not a 32-bit program"
}

# The checks, reported in the tally $1, of the zip of one processor, $3
# (x64 or x86), of the version $4, whose README.txt names the setup $5, and
# of its exe, built for the Windows $6 (its _WIN32_WINNT). The first
# unpacks the zip into the run's folder $2 as zip-$3, with the gate $7 (see
# run_check), which the later checks that need the unpacked zip share; the
# two after it need it too.
zip_checks() {
  local tally="$1" run="$2" arch="$3" version="$4" setup="$5" baseline="$6" gate="$7"
  local zip="kargomer-$version-windows-$arch.zip"
  run_check "$tally" "$gate" "$arch zip: $exe, README.txt and $notices" unpack_zip "$run" "$arch" "$zip"
  local -n unpacked_gate="$gate"
  # shellcheck disable=SC2034 # gates, named to run_check
  local readme_gate="$unpacked_gate" exe_gate="$unpacked_gate"
  run_check "$tally" readme_gate "$arch zip: README.txt in UTF-8 with BOM and CRLF, the licence at its end" \
    check_readme "$run/zip-$arch/README.txt" "$arch" "$version" "$setup"
  run_check "$tally" exe_gate "$arch zip: $exe, a GUI program that Windows 7 starts, under $max_exe_bytes bytes" \
    check_exe "$run/zip-$arch/$exe" "$arch" "$baseline"
}

# Unpacks the zip $3 of the processor $2 into the run's folder $1 as
# zip-$2, once it holds the program, README.txt and the notices, naming the
# winpthreads that the program carries.
unpack_zip() {
  local run="$1" arch="$2" zip="$3"
  unzip -tq "$zip" >/dev/null || fail "$zip is damaged"
  local files
  files="$(unzip -Z1 "$zip")"
  [ "$files" = "$(printf '%s\n' "$exe" README.txt "$notices")" ] ||
    fail "$zip holds '${files//$'\n'/ }', not $exe, README.txt and $notices"
  local unpacked="$run/zip-$arch"
  unzip -q "$zip" -d "$unpacked"
  grep -q winpthreads "$unpacked/$notices" || fail "$notices does not name winpthreads, which the program carries"
  note "${files//$'\n'/ }"
}

# The README.txt $1 of the zip of the processor $2, of the version $3: it
# tells which file to take, the setup $4 among them, and which one this is.
check_readme() {
  local readme="$1" arch="$2" version="$3" setup="$4"
  # Notepad takes UTF-8 only with a BOM, and wants CRLF.
  [ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README.txt does not begin with a UTF-8 BOM"
  iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "README.txt is not UTF-8"
  ! grep -q $'[^\r]$' "$readme" || fail "README.txt has lines that do not end in CRLF"
  grep -q "^.*$name $version"$'\r$' "$readme" || fail "README.txt does not name $name $version"
  local package
  for package in "$setup" "kargomer-$version-windows-x64.zip" "kargomer-$version-windows-x86.zip"; do
    grep -qF "$package" "$readme" || fail "README.txt does not name $package"
  done
  grep -qF "($arch)" "$readme" || fail "README.txt does not say it is the $arch one"
  tr -d '\r' <"$readme" | tail -n "$(wc -l <LICENSE)" | diff - LICENSE >/dev/null ||
    fail "README.txt does not end with the licence in LICENSE"
}

# The exe $1 of the processor $2 (x64 or x86), built for the Windows $3
# (its _WIN32_WINNT): of the mingw-w64 target and the objdump format of
# that processor, and its manifest names it.
check_exe() {
  local shipped="$1" arch="$2" baseline="$3" target format manifest_processor
  case "$arch" in
    x64) target=x86_64-w64-mingw32 format=pei-x86-64 manifest_processor=amd64 ;;
    x86) target=i686-w64-mingw32 format=pei-i386 manifest_processor=x86 ;;
    *) fail "no processor '$arch'" ;;
  esac
  local headers size
  headers="$("$target-objdump" -p "$shipped")"
  grep -q "file format $format" <<<"$headers" || fail "the $exe is not $format"
  grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" || fail "the $exe is not a GUI-subsystem program"
  scripts/check-win7-imports.sh "$target" "$baseline" "$shipped" || fail "the $exe would not start on Windows 7"
  # Windows starts a program whose manifest names another processor, for
  # itself or for the common controls, nowhere (Wine does).
  local named
  named="$(grep -ao 'processorArchitecture="[^"]*"' "$shipped" | sort -u)"
  [ "$named" = "processorArchitecture=\"$manifest_processor\"" ] ||
    fail "the manifest of the $exe names '${named//$'\n'/ }', not $manifest_processor alone"
  size="$(stat -c %s "$shipped")"
  [ "$size" -lt "$max_exe_bytes" ] || fail "the $exe is $size bytes, not under $max_exe_bytes"
  note "$format, $size bytes, its manifest for $manifest_processor"
}

# Exports the registry key $3 of the prefix $2 of the run's folder $1, all
# under it, as UTF-8 text into the file $4; fails when there is no such key.
export_key() {
  local run="$1" prefix="$2" key="$3" text="$4" file="$1/export.reg"
  rm -f "$file"
  wine_reg "$run" "$prefix" export "$key" "Z:${file//\//\\}" /y >/dev/null || return 1
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' >"$text"
}
# A value $2 of the entry exported into the file $1 as written there: "text"
# or dword:0000abcd.
entry_value() {
  sed -n "s/^\"$2\"=//p" "$1"
}
# A text value $2 of the exported entry $1, unquoted and unescaped.
entry_text() {
  local value
  value="$(entry_value "$1" "$2")"
  [[ "$value" == \"*\" ]] || fail "$2 in the uninstall entry is not a text: '$value'"
  value="${value:1:${#value}-2}"
  value="${value//\\\\/$'\1'}"
  value="${value//\\\"/\"}"
  echo "${value//$'\1'/\\}"
}
# The EstimatedSize of the exported entry $1, in KB.
estimated_size() {
  local value
  value="$(entry_value "$1" EstimatedSize)"
  [[ "$value" =~ ^dword:[0-9a-f]{8}$ ]] || fail "EstimatedSize in the uninstall entry is '$value'"
  echo $((16#${value#dword:}))
}
expect_text() {
  local found
  found="$(entry_text "$1" "$2")"
  [ "$found" = "$3" ] || fail "$2 in the uninstall entry is '$found', not '$3'"
}
# Everything one could leave in the prefix: its files outside Windows' own
# folder, and the machine's and the user's software settings. NSIS leaves
# the uninstaller's copy in Temp for Windows to delete at the next start,
# which never comes under Wine. Of the prefix $2 of the run's folder $1,
# into files named $3.*.
snapshot() {
  local run="$1" prefix="$2" stem="$3"
  (cd "$(prefix_folder "$run" "$prefix")/drive_c" &&
    find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -print | sort) >"$stem.files"
  export_key "$run" "$prefix" 'HKLM\Software' "$stem.hklm"
  # Wine looks up the system parameters a program reads (a tooltip reads
  # the mouse's) under a volatile key of its own, which it makes, empty,
  # where it is missing. Windows has no such key: an empty one is left out.
  export_key "$run" "$prefix" 'HKCU\Software' "$stem.hkcu.all"
  awk 'index($0, "[HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters") == 1 {
         header = $0
         if ((getline line) > 0 && line == "") next
         print header
         $0 = line
       }
       1' "$stem.hkcu.all" >"$stem.hkcu"
}
# Checks what a setup of the version $3 left in the prefix $2 of the run's
# folder $1: the program $4, and the publisher $5 in its entry.
check_installed() {
  local run="$1" prefix="$2" expected_version="$3" expected_exe="$4" publisher="$5" installed
  installed="$(cd "$(unix_path "$run" "$prefix" "$install_dir")" 2>/dev/null && ls -A)" || fail "no folder $install_dir"
  [ "$installed" = "$(printf '%s\n' "$exe" "$notices" "$uninstaller" | sort)" ] ||
    fail "$install_dir holds '${installed//$'\n'/ }', not $exe, $notices and $uninstaller"
  cmp -s "$expected_exe" "$(unix_path "$run" "$prefix" "$install_dir\\$exe")" || fail "the installed $exe is not $expected_exe"
  [ ! -e "$(unix_path "$run" "$prefix" "$install_dir_x86_on_x64")" ] || fail "$install_dir_x86_on_x64 is there too"

  local link
  link="$(unix_path "$run" "$prefix" "$shortcut")"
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

  local entry="$run/entry.reg"
  export_key "$run" "$prefix" "$uninstall_key" "$entry" || fail "no uninstall entry $uninstall_key"
  expect_text "$entry" DisplayName "$name"
  expect_text "$entry" DisplayVersion "$expected_version"
  expect_text "$entry" Publisher "$publisher"
  expect_text "$entry" DisplayIcon "$install_dir\\$exe,0"
  expect_text "$entry" InstallLocation "$install_dir"
  expect_text "$entry" UninstallString "\"$install_dir\\$uninstaller\""
  expect_text "$entry" QuietUninstallString "\"$install_dir\\$uninstaller\" /S"
  for flag in NoModify NoRepair; do
    [ "$(entry_value "$entry" $flag)" = dword:00000001 ] ||
      fail "$flag in the uninstall entry is '$(entry_value "$entry" $flag)', not 1"
  done
  # The folder's size in KB, counted whole (as the released setup counts)
  # or file by file, each rounded up (as NSIS counts a section's files).
  local estimated whole=0 by_file=0 file bytes
  estimated="$(estimated_size "$entry")"
  for file in "$(unix_path "$run" "$prefix" "$install_dir")"/*; do
    bytes="$(stat -c %s "$file")"
    whole=$((whole + bytes)) by_file=$((by_file + (bytes + 1023) / 1024))
  done
  whole=$((whole / 1024))
  ((estimated >= whole && estimated <= by_file)) ||
    fail "EstimatedSize is $estimated KB, the folder $whole KB ($by_file KB file by file)"

  export_key "$run" "$prefix" "${uninstall_key%\\*}" "$run/entries.reg" || fail "no uninstall entries at all"
  local entries
  entries="$(grep -cxF "\"DisplayName\"=\"$name\"" "$run/entries.reg" || true)"
  [ "$entries" = 1 ] || fail "$entries uninstall entries are named $name"
  # None in the 32-bit view of 64-bit Windows, either.
  ! wine_reg "$run" "$prefix" query "$uninstall_key_x86_on_x64" >/dev/null 2>&1 ||
    fail "there is an uninstall entry $uninstall_key_x86_on_x64 too"
  note "$install_dir: ${installed//$'\n'/ } (${expected_exe#"$run/"}); shortcut with icon; entry $name $expected_version, $estimated KB"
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

# The released version's 64-bit setup, made into $3: its script as
# released, filled in as its build did with the publisher $2, with this
# build's x64 program, unpacked into the run's folder $1, in place of its
# own.
released_setup() {
  local run="$1" publisher="$2" output="$3" released="$1/released.nsi"
  git cat-file -e "$released_commit" 2>/dev/null || fail "no commit $released_commit of $released_version in this clone's history"
  # makensis reads paths from the script's folder.
  local build="$PWD/build-windows"
  git show "$released_commit:data/windows/kargomer.nsi.in" |
    sed -e "s|@PROJECT_VERSION@|$released_version|g" \
      -e "s|@PROJECT_VERSION_MAJOR@.@PROJECT_VERSION_MINOR@.@PROJECT_VERSION_PATCH@|$released_version|g" \
      -e "s|@KARGOMER_NOTICES_FILE@|$notices|g" -e "s|@KARGOMER_PUBLISHER@|$publisher|g" \
      -e "s|@KARGOMER_SETUP@|$output|g" -e "s|@KARGOMER_ICO@|$build/app/kargomer.ico|g" \
      -e "s|@KARGOMER_SETUP_LICENSE@|$build/windows/LICENSE.txt|g" -e "s|@KARGOMER_SETUP_EXE@|$run/zip-x64/$exe|g" \
      -e "s|@KARGOMER_SETUP_NOTICES@|$build/windows/$notices|g" >"$released"
  ! grep -n '@[A-Z_]*@' "$released" || fail "$released_version's setup script has more to fill in"
  grep -qx 'Target amd64-unicode' "$released" || fail "$released_version's setup script is not the 64-bit one"
  makensis -V2 -WX -INPUTCHARSET UTF8 "$released" || fail "makensis failed on $released_version's setup script"
}

# The X window whose title and program, as xwininfo shows them, begin with
# the text $1; nothing where there is none. Fails where the X server does
# not answer, which must not pass for "no such window".
window_of() {
  local windows
  windows="$(xwininfo -root -children)" || fail "xwininfo could not list the windows"
  awk -v start="$1" 'index($0, start) && !found {print $1; found = 1}' <<<"$windows"
}
# The program's window, as xwininfo shows it.
readonly program_window="\"$name\": (\"$exe\" \"$exe\")"

# Waits for the program's window in the prefix $2 of the run's folder $1,
# then closes it with Alt+F4 as a user would.
close_program() {
  local run="$1" prefix="$2" window=
  for _ in $(seq $((window_timeout_s * 5))); do
    window="$(window_of "$program_window")" || true
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || fail "no window titled $name appeared within $window_timeout_s s"
  local program_pid folder
  program_pid="$(xdotool getwindowpid "$window")"
  folder="$(prefix_folder "$run" "$prefix")"
  # Only a program of this check's prefix is this check's to end.
  grep -qxF "WINEPREFIX=$folder" <<<"$(tr '\0' '\n' <"/proc/$program_pid/environ")" ||
    fail "the window $window is not of a program in this check's Wine prefix"
  note "$(xwininfo -id "$window" | sed -n 's/^xwininfo: //p; s/^ *\(Width\|Height\): /  \1: /p')"
  if [ -n "${KARGOMER_WINDOWS_SCREENSHOT:-}" ]; then
    import -window root "$KARGOMER_WINDOWS_SCREENSHOT.$(basename "$folder").png"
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
}

# Starts the program from its shortcut in the prefix $2 of the run's folder
# $1 as Explorer would, finds its window, and closes it.
start_from_shortcut() {
  local run="$1" prefix="$2"
  # start need not wait for the program: the program is found by its window.
  wine_run "$run" "$prefix" start /unix "$(unix_path "$run" "$prefix" "$shortcut")" || fail "start could not open the shortcut"
  close_program "$run" "$prefix"
}

# Runs the setup $3 silently in the prefix $2 of the run's folder $1, where
# it must install the version $4 with the program $5 and the publisher $6.
# A silent setup starts nothing: no window of the program shows within a
# second of its end.
install_silently() {
  local run="$1" prefix="$2" setup="$3" expected_version="$4" program="$5" publisher="$6"
  wine_run "$run" "$prefix" "$setup" /S || fail "$setup /S ended with status $?"
  check_installed "$run" "$prefix" "$expected_version" "$program" "$publisher"
  sleep 1
  local shown
  shown="$(window_of "$program_window")"
  [ -z "$shown" ] || fail "the silent setup started the program"
}

# Waits until the log $1 has read its page $2 (counted from 1), named $3.
await_page() {
  local log="$1" page="$2" page_name="$3"
  for _ in $(seq $((setup_timeout_s * 5))); do
    [ "$(grep -cx shown "$log")" -ge "$page" ] && return
    sleep 0.2
  done
  fail "the $page_name page did not show within $setup_timeout_s s"
}
# Presses Enter in the window $1 on the page named $2.
press_enter() {
  timeout 10 xdotool windowfocus --sync "$1" key Return || fail "xdotool could not press Enter on the $2 page"
}
# The X window of the title $1, waited for.
await_window() {
  local window=
  for _ in $(seq $((setup_timeout_s * 5))); do
    window="$(window_of "\"$1")" || true
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || fail "no window titled $1 showed within $setup_timeout_s s"
  echo "$window"
}

# Runs the setup $3 in the prefix $2 of the run's folder $1 as a user
# would, pressing Enter on each of its pages: the licence, the folder, and,
# once the program is installed, the finish page, whose ticked «Запустить
# программу «Каргомер»» starts it. What the pages showed goes into the log
# $4.
install_through_the_pages() {
  local run="$1" prefix="$2" setup="$3" log="$4" window
  # A setup left waiting on a page when this check fails is ended with the
  # prefix's programs, the pages' reader with them.
  # shellcheck disable=SC2064 # the prefix is known now
  trap "end_wine '$(prefix_folder "$run" "$prefix")'" EXIT
  # The pages' reader ends once the window is gone.
  wine_run "$run" "$prefix" "$page_texts" "$setup_title" "$setup_timeout_s" >"$log" &
  local reader=$!
  wine_run "$run" "$prefix" "$setup" &
  local setup_pid=$!
  window="$(await_window "$setup_title")"
  await_page "$log" 1 licence
  press_enter "$window" licence
  await_page "$log" 2 folder
  press_enter "$window" folder
  local installed=false
  for _ in $(seq $((setup_timeout_s * 5))); do
    if [ -f "$(unix_path "$run" "$prefix" "$install_dir\\$uninstaller")" ] &&
      export_key "$run" "$prefix" "$uninstall_key" "$run/entry.reg" && [ -n "$(entry_value "$run/entry.reg" EstimatedSize)" ]; then
      installed=true
      break
    fi
    sleep 0.2
  done
  [ "$installed" = true ] || fail "the setup installed nothing within $setup_timeout_s s"
  # After the progress page, the finish page.
  await_page "$log" 4 finish
  if [ -n "${KARGOMER_WINDOWS_SCREENSHOT:-}" ]; then
    import -window "$window" "$KARGOMER_WINDOWS_SCREENSHOT.finish-page.png"
  fi
  local shown
  shown="$(window_of "$program_window")"
  [ -z "$shown" ] || fail "the program started before the finish page"
  press_enter "$window" finish
  close_program "$run" "$prefix"
  wait "$setup_pid" || fail "the setup through its pages ended with status $?"
  wait "$reader" || fail "the pages' reader found no window titled $setup_title"
  trap - EXIT
}

# Waits until the uninstaller has taken the program away from the prefix
# $2 of the run's folder $1: its folder, its shortcut and its entry.
await_uninstalled() {
  local run="$1" prefix="$2" entry="$1/entry.reg" gone=false folder link
  folder="$(unix_path "$run" "$prefix" "$install_dir")"
  link="$(unix_path "$run" "$prefix" "$shortcut")"
  for _ in $(seq $((uninstall_timeout_s * 5))); do
    if [ ! -e "$folder" ] && [ ! -e "$link" ] && ! export_key "$run" "$prefix" "$uninstall_key" "$entry"; then
      gone=true
      break
    fi
    sleep 0.2
  done
  [ ! -e "$folder" ] || fail "$install_dir is left: $(ls -A "$folder")"
  [ ! -e "$link" ] || fail "the shortcut is left"
  [ "$gone" = true ] || fail "the uninstall entry is left"
}
# Finds nothing left in the prefix $2 of the run's folder $1 against the
# snapshot $3.
left_as_before() {
  local run="$1" prefix="$2" before="$3"
  snapshot "$run" "$prefix" "$run/after"
  local part
  for part in files hklm hkcu; do
    diff -u "$before.$part" "$run/after.$part" || fail "the uninstaller leaves the prefix's $part changed"
  done
}

# Uninstalls from the prefix $2 of the run's folder $1 silently, as the
# entry's QuietUninstallString says, and finds nothing left against the
# snapshot $3.
uninstall_to() {
  local run="$1" prefix="$2" before="$3" entry="$1/entry.reg"
  export_key "$run" "$prefix" "$uninstall_key" "$entry" || fail "no uninstall entry $uninstall_key"
  local quiet
  quiet="$(entry_text "$entry" QuietUninstallString)"
  [[ "$quiet" =~ ^\"(.*)\"\ /S$ ]] || fail "QuietUninstallString is '$quiet'"
  wine_run "$run" "$prefix" "${BASH_REMATCH[1]}" /S || fail "$quiet ended with status $?"
  # It returns at once, and its copy in Temp does the work.
  await_uninstalled "$run" "$prefix"
  left_as_before "$run" "$prefix" "$before"
}

# Uninstalls from the prefix $2 of the run's folder $1 as Settings -> Apps
# does, by the entry's UninstallString, pressing Enter on the uninstaller's
# pages: the one that asks, and the last, once the program is gone. Finds
# nothing left against the snapshot $3; what the pages showed goes into
# the log $4.
uninstall_through_the_pages() {
  local run="$1" prefix="$2" before="$3" log="$4" entry="$1/entry.reg"
  export_key "$run" "$prefix" "$uninstall_key" "$entry" || fail "no uninstall entry $uninstall_key"
  local command
  command="$(entry_text "$entry" UninstallString)"
  [[ "$command" =~ ^\"(.*)\"$ ]] || fail "UninstallString is '$command'"
  # shellcheck disable=SC2064 # the prefix is known now
  trap "end_wine '$(prefix_folder "$run" "$prefix")'" EXIT
  wine_run "$run" "$prefix" "$page_texts" "$uninstaller_title" "$setup_timeout_s" >"$log" &
  local reader=$! window
  # It returns at once, and its copy in Temp shows the pages.
  wine_run "$run" "$prefix" "${BASH_REMATCH[1]}" || fail "$command ended with status $?"
  window="$(await_window "$uninstaller_title")"
  await_page "$log" 1 confirmation
  press_enter "$window" confirmation
  await_uninstalled "$run" "$prefix"
  await_page "$log" 2 progress
  press_enter "$window" progress
  wait "$reader" || fail "the pages' reader found no window titled $uninstaller_title"
  trap - EXIT
  left_as_before "$run" "$prefix" "$before"
}

# --- What the pages showed, in a log of tests/setup/page_texts.cpp: each
# text a page shows, once, as "CLASS<TAB>TEXT" (the list of the progress
# page's details as "item<TAB>TEXT"), with a line "page" before each page
# and "shown" once all it shows at first is read.

# The texts of the page log $1, one a line, without the accelerators' &
# and the spaces at their ends.
page_texts() {
  grep -vx -e page -e shown "$1" | cut -f2- | sed -e 's/&//g' -e 's/ *$//'
}

# Every mention of the program's name on the pages of the log $1 stands
# where Russian needs no ending: in guillemets after «программа», in any
# case of that word, or alone in the branding "$name $2" ($2 the version).
# A file name, after a backslash, is no wording.
name_undeclined() {
  local log="$1" version="$2" mentions wrong
  mentions="$(page_texts "$log" | grep -vxF "$name $version" | grep -oE "[^ ]* ?[^ ]*${name}[^ ]*" || true)"
  [ -n "$mentions" ] || fail "no page names $name"
  wrong="$(grep -vE "^[Пп]рограмм[аыу] «$name»([^[:alpha:]].*)?$" <<<"$mentions" | grep -vF "\\$name" || true)"
  [ -z "$wrong" ] || fail "the name where Russian declines it: ${wrong//$'\n'/; }"
  note "$(wc -l <<<"$mentions") mentions, each «$name» after «программа»"
}

# The pages of the log $1 say each of the sentences $2...
says_sentences() {
  local texts sentence missing=()
  # (Read whole first: grep -q leaves a pipe early, a failure under pipefail.)
  texts="$(page_texts "$1")"
  shift
  for sentence in "$@"; do
    grep -qF "$sentence" <<<"$texts" || missing+=("«$sentence»")
  done
  [ "${#missing[@]}" = 0 ] || fail "no page says ${missing[*]}"
  note "$# sentences, all said"
}

# A size of $1 KB as NSIS writes it on its pages in Russian.
nsis_size_text() {
  local kb="$1"
  if ((kb < 1024)); then
    echo "$kb.0 Кбайт"
  else
    echo "$((kb >> 10)).$((((kb * 10) >> 10) % 10)) Мбайт"
  fi
}

# The folder page in the log $1 states as needed the size that the entry
# in Settings -> Apps of the prefix $3 of the run's folder $2 gives.
stated_size() {
  local log="$1" run="$2" prefix="$3" entry="$2/entry.reg" stated estimated
  stated="$(page_texts "$log" | sed -n 's/^Требуется на диске: //p' | sort -u)"
  [ -n "$stated" ] || fail "no page states the space needed"
  export_key "$run" "$prefix" "$uninstall_key" "$entry" || fail "no uninstall entry $uninstall_key"
  estimated="$(estimated_size "$entry")"
  [ "$stated" = "$(nsis_size_text "$estimated")" ] ||
    fail "the folder page states ${stated//$'\n'/ and } needed, the entry $estimated KB"
  note "$stated, as the entry gives"
}

# The progress page in the log $1, over an installed version in the
# folder $2, says in words that it takes that version away, and shows no
# command line of its uninstaller.
upgrade_in_words() {
  local texts folder="$2" commands
  texts="$(page_texts "$1")"
  grep -qF "Удаление установленной версии из $folder" <<<"$texts" ||
    fail "the progress page does not say that it takes away the version in $folder"
  commands="$(grep -F -e '_?=' -e ' /S' <<<"$texts" || true)"
  [ -z "$commands" ] || fail "the progress page shows a command: ${commands//$'\n'/; }"
}

# Describes the prefix $2 of the run's folder $1 before the setup, and
# keeps what is there in the snapshot $3.
prefix_before() {
  local run="$1" prefix="$2" before="$3"
  note "$(wine_run "$run" "$prefix" cmd /c ver | tr -d '\r' | grep .), as Wine plays it"
  snapshot "$run" "$prefix" "$before"
  note "$(wc -l <"$before.files") files, $(grep -c '^\[' "$before.hklm") + $(grep -c '^\[' "$before.hkcu") registry keys"
}

# Windows older than 7 (Vista, as the prefix $2 of the run's folder $1
# plays it) is refused by the setup $3, with nothing installed.
refused_on_vista() {
  local run="$1" prefix="$2" setup="$3"
  wine_run "$run" "$prefix" reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d vista /f >/dev/null
  local status=0
  wine_run "$run" "$prefix" "$setup" /S || status=$?
  wine_run "$run" "$prefix" reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null
  # Wine passes on the status's low byte.
  [ "$status" = $((old_windows_status % 256)) ] ||
    fail "$setup /S on Windows Vista ended with status $status, not $old_windows_status (modulo 256)"
  [ ! -e "$(unix_path "$run" "$prefix" "$install_dir")" ] || fail "$setup /S on Windows Vista made $install_dir"
  note "ended with status $old_windows_status (modulo 256: $status) and installed nothing"
}

# The round trip's checks in the prefix $3 of the run's folder $2, reported
# in the tally $1, each needing the one before, with the gate $4 (see
# run_check): the setup $5 of the version $6, whose entry names the
# publisher $7, silently over the setup $8 of the version $9 (made already)
# and over itself; the program, the prefix's own $10, started from its
# shortcut; the uninstaller, which must leave the prefix as it was in the
# snapshot $11.
round_trip() {
  local tally="$1" run="$2" prefix="$3" gate="$4" setup="$5" version="$6" publisher="$7"
  local older_setup="$8" older="$9" program="${10}" before="${11}"
  run_check "$tally" "$gate" "$prefix: the setup of $older, installed silently" \
    install_silently "$run" "$prefix" "$older_setup" "$older" "$program" "$publisher"
  run_check "$tally" "$gate" "$prefix: the setup /S over $older, starting nothing" \
    install_silently "$run" "$prefix" "$setup" "$version" "$program" "$publisher"
  run_check "$tally" "$gate" "$prefix: the setup /S again, over itself, starting nothing" \
    install_silently "$run" "$prefix" "$setup" "$version" "$program" "$publisher"
  run_check "$tally" "$gate" "$prefix: the program from its shortcut, its window closed with Alt+F4" \
    start_from_shortcut "$run" "$prefix"
  run_check "$tally" "$gate" "$prefix: the uninstaller, silently, leaving the prefix as it was" \
    uninstall_to "$run" "$prefix" "$before"
}

main() {
  ensure_windows_packages
  export WINEDEBUG=-all
  # Wine names files in the Unix locale's character set: the shortcut's
  # Cyrillic name needs UTF-8, and C.UTF-8 is there on every Debian.
  export LC_ALL=C.UTF-8

  # The run's own folder: the tally, the Wine prefixes, the unpacked zips,
  # the setups and the registry's exports.
  local run
  run="$(mktemp -d)"
  # shellcheck disable=SC2064 # the folder is known now, the X server later
  trap "cleanup '$run' ''" EXIT
  local tally="$run/tally"
  begin_checks "$tally"

  # One display for the whole run, from an X server of this shell's own.
  # It must not reset when its last client leaves, as an X server does by
  # default: a check that connects just then, between two Wine runs, is
  # refused ("unable to open display").
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$run/display" 2>"$run/xvfb.log" &
  local xvfb_pid=$!
  # shellcheck disable=SC2064
  trap "cleanup '$run' '$xvfb_pid'" EXIT
  # Each gate below names the first failed check that the later ones
  # need, or nothing (see run_check).
  local display=
  run_check "$tally" display "Xvfb: one display for the whole run" wait_for_display "$run" "$xvfb_pid"
  DISPLAY=":$(cat "$run/display")"
  export DISPLAY

  # Each build's suites need the build and the display; the packages need
  # both builds.
  local preset built suites packaged=
  for preset in windows windows-x86; do
    built=
    run_check "$tally" built "$preset: configured and built" build_preset "$preset"
    # shellcheck disable=SC2034 # a gate, named to run_check
    suites="${built:-$display}"
    run_check "$tally" suites "$preset: its suites under Wine" run_suites "$run" "$preset"
    packaged="${packaged:-$built}"
  done
  run_check "$tally" packaged "./package.sh windows: the two zips and the setup" package_windows

  local version='' baseline='' publisher='' setup=''
  if [ -z "$packaged" ]; then
    source_facts build-windows
    version="$KARGOMER_VERSION" baseline="$KARGOMER_WINDOWS_BASELINE" publisher="$KARGOMER_PUBLISHER"
    setup="kargomer-$version-setup.exe"
  fi
  # shellcheck disable=SC2034 # a gate, named to run_check
  local setup_gate="$packaged" zip_x64="$packaged" zip_x86="$packaged"
  run_check "$tally" setup_gate "the setup: a 32-bit program, for every Windows" check_setup "$setup"
  zip_checks "$tally" "$run" x64 "$version" "$setup" "$baseline" zip_x64
  zip_checks "$tally" "$run" x86 "$version" "$setup" "$baseline" zip_x86

  # 64-bit Windows: the x64 program, over the released version; then the
  # setup through its pages. A prefix with a failed check is ended before
  # the next, so that none of its windows is left to be taken for the next
  # one's.
  local win64="${display:-$zip_x64}" program="$run/zip-x64/$exe"
  local released="$run/setup-$released_version.exe"
  run_check "$tally" win64 "win64: the setup of $released_version, made from its release's script" \
    released_setup "$run" "$publisher" "$released"
  run_check "$tally" win64 "win64: the prefix before the setup" prefix_before "$run" win64 "$run/before"
  round_trip "$tally" "$run" win64 win64 "$setup" "$version" "$publisher" "$released" "$released_version" "$program" \
    "$run/before"
  # The round trip left the prefix as it was before; the pages upgrade an
  # installed version.
  run_check "$tally" win64 "win64: the setup /S once more, for the pages to upgrade" \
    install_silently "$run" win64 "$setup" "$version" "$program" "$publisher"
  local pages="$run/setup-pages.log"
  run_check "$tally" win64 "win64: the setup through its pages; its finish page starts the program" \
    install_through_the_pages "$run" win64 "$setup" "$pages"
  # shellcheck disable=SC2034 # gates, named to run_check
  local wording_gate="$win64" sentences_gate="$win64" size_gate="$win64" upgrade_gate="$win64"
  run_check "$tally" wording_gate "win64: the setup's pages name «$name» where Russian needs no ending" \
    name_undeclined "$pages" "$version"
  run_check "$tally" sentences_gate "win64: the setup's pages say the name in the case each sentence needs" \
    says_sentences "$pages" "${setup_sentences[@]}"
  run_check "$tally" upgrade_gate "win64: the upgrade's progress page tells it in words, not in a command" \
    upgrade_in_words "$pages" "$install_dir"
  run_check "$tally" size_gate "win64: the folder page states the size that Settings -> Apps gives" \
    stated_size "$pages" "$run" win64
  run_check "$tally" win64 "win64: what the setup through its pages installed" \
    check_installed "$run" win64 "$version" "$program" "$publisher"
  local uninstaller_pages="$run/uninstaller-pages.log"
  run_check "$tally" win64 "win64: the uninstaller through its pages, leaving the prefix as it was" \
    uninstall_through_the_pages "$run" win64 "$run/before" "$uninstaller_pages"
  # shellcheck disable=SC2034 # a gate, named to run_check
  local uninstaller_wording_gate="$win64" uninstaller_sentences_gate="$win64"
  run_check "$tally" uninstaller_wording_gate "win64: the uninstaller's pages name «$name» where Russian needs no ending" \
    name_undeclined "$uninstaller_pages" "$version"
  run_check "$tally" uninstaller_sentences_gate "win64: the uninstaller's pages say the name in the case each sentence needs" \
    says_sentences "$uninstaller_pages" "${uninstaller_sentences[@]}"
  [ -z "$win64" ] || end_wine "$(prefix_folder "$run" win64)"

  # 32-bit Windows: the x86 program, over an older version, after the setup
  # has refused Windows Vista.
  local win32="${display:-$zip_x86}" older="$run/setup-$older_version.exe"
  run_check "$tally" win32 "win32: the setup of $older_version, made from this one's script" \
    setup_of_version build-windows/windows/kargomer.nsi "$older_version" "$older"
  run_check "$tally" win32 "win32: the prefix before the setup" prefix_before "$run" win32 "$run/before"
  run_check "$tally" win32 "win32: on Windows Vista, the setup refuses and installs nothing" \
    refused_on_vista "$run" win32 "$setup"
  round_trip "$tally" "$run" win32 win32 "$setup" "$version" "$publisher" "$older" "$older_version" \
    "$run/zip-x86/$exe" "$run/before"
  [ -z "$win32" ] || end_wine "$(prefix_folder "$run" win32)"

  end_checks "$tally" windows
}

main "$@"
