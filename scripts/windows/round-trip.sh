# shellcheck shell=bash
# Sourced by scripts/check-windows.sh: the setup's round trip in a prefix.
# Installed silently, over an earlier version and over itself, it leaves
# the right program with its Start-menu shortcut and its entry in Settings
# -> Apps, in the registry view of the prefix's own Windows, and starts
# nothing; the program starts from its shortcut; the uninstaller leaves the
# prefix as it was before the setup.

# shellcheck source=scripts/windows/run-facts.sh
[ -n "${run:-}" ] || source scripts/windows/run-facts.sh

# Describes the prefix $1 before the setup, and keeps what is there in its
# snapshot.
prefix_before() {
  local before
  before="$(before_of "$1")"
  note "$(wine_run "$1" cmd /c ver | tr -d '\r' | grep .), as Wine plays it"
  snapshot "$1" "$before"
  note "$(wc -l <"$before.files") files, $(grep -c '^\[' "$before.hklm") + $(grep -c '^\[' "$before.hkcu") registry keys"
}

# Windows older than 7 (Vista, as the prefix $1 plays it) is refused by
# the setup, with nothing installed.
refused_on_vista() {
  local status=0
  wine_run "$1" reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d vista /f >/dev/null
  wine_run "$1" "$(the_setup)" /S || status=$?
  wine_run "$1" reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null
  # Wine passes on the status's low byte.
  [ "$status" = $((old_windows_status % 256)) ] ||
    fail "$(the_setup) /S on Windows Vista ended with status $status, not $old_windows_status (modulo 256)"
  [ ! -e "$(unix_path "$1" "$install_dir")" ] || fail "$(the_setup) /S on Windows Vista made $install_dir"
  note "ended with status $old_windows_status (modulo 256: $status) and installed nothing"
}

# Checks what a setup of the version $2 left in the prefix $1: the
# prefix's program, and the project's publisher in its entry.
check_installed() {
  local prefix="$1" version="$2" program installed
  program="$(program_of "$prefix")"
  installed="$(cd "$(unix_path "$prefix" "$install_dir")" 2>/dev/null && ls -A)" || fail "no folder $install_dir"
  [ "$installed" = "$(printf '%s\n' "$exe" "$notices" "$uninstaller" | sort)" ] ||
    fail "$install_dir holds '${installed//$'\n'/ }', not $exe, $notices and $uninstaller"
  cmp -s "$program" "$(unix_path "$prefix" "$install_dir\\$exe")" || fail "the installed $exe is not $program"
  [ ! -e "$(unix_path "$prefix" "$install_dir_x86_on_x64")" ] || fail "$install_dir_x86_on_x64 is there too"

  local link flags texts
  link="$(unix_path "$prefix" "$shortcut")"
  [ -f "$link" ] || fail "no shortcut $shortcut"
  # The shell link's flags: HasIconLocation is 0x40.
  flags="$(od -An -tu4 -j20 -N4 "$link" | tr -d ' ')"
  (((flags & 0x40) != 0)) || fail "the shortcut has no icon"
  # Its texts in UTF-16; one may follow its length if that is printable.
  texts="$(x86_64-w64-mingw32-strings -el "$link")"
  grep -qF "$install_dir\\$exe" <<<"$texts" || fail "the shortcut does not start $install_dir\\$exe"
  grep -qxF "$install_dir" <<<"$texts" || fail "the shortcut does not start in $install_dir"

  local entry flag
  entry="$(exported_entry "$prefix")"
  expect_text "$entry" DisplayName "$name"
  expect_text "$entry" DisplayVersion "$version"
  expect_text "$entry" Publisher "$KARGOMER_PUBLISHER"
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
  for file in "$(unix_path "$prefix" "$install_dir")"/*; do
    bytes="$(stat -c %s "$file")"
    whole=$((whole + bytes)) by_file=$((by_file + (bytes + 1023) / 1024))
  done
  whole=$((whole / 1024))
  ((estimated >= whole && estimated <= by_file)) ||
    fail "EstimatedSize is $estimated KB, the folder $whole KB ($by_file KB file by file)"

  local entries_file entries
  entries_file="$(scratch_of "$prefix")/entries.reg"
  export_key "$prefix" "${uninstall_key%\\*}" "$entries_file" || fail "no uninstall entries at all"
  entries="$(grep -cxF "\"DisplayName\"=\"$name\"" "$entries_file" || true)"
  [ "$entries" = 1 ] || fail "$entries uninstall entries are named $name"
  # None in the 32-bit view of 64-bit Windows, either.
  ! wine_reg "$prefix" query "$uninstall_key_x86_on_x64" >/dev/null 2>&1 ||
    fail "there is an uninstall entry $uninstall_key_x86_on_x64 too"
  note "$install_dir: ${installed//$'\n'/ } (${program#"$run/"}); shortcut with icon; entry $name $version, $estimated KB"
}

# Runs the setup $2 silently in the prefix $1, where it must install the
# version $3, and start nothing.
install_silently() {
  local prefix="$1" setup="$2" version="$3"
  wine_run "$prefix" "$setup" /S || fail "$setup /S ended with status $?"
  check_installed "$prefix" "$version"
  nothing_started "$prefix" "$setup /S"
}

# Starts the program from its shortcut in the prefix $1 as Explorer would,
# finds its window, and closes it.
start_from_shortcut() {
  # start need not wait for the program: the program is found by its window.
  wine_run "$1" start /unix "$(unix_path "$1" "$shortcut")" || fail "start could not open the shortcut"
  close_program "$1"
}

# The program is gone from the prefix $1: its folder, its shortcut and its
# entry; else what is left.
uninstalled() {
  local folder
  folder="$(unix_path "$1" "$install_dir")"
  [ ! -e "$folder" ] || { echo "$install_dir is left: $(ls -A "$folder")" && return 1; }
  [ ! -e "$(unix_path "$1" "$shortcut")" ] || { echo "the shortcut is left" && return 1; }
  ! export_key "$1" "$uninstall_key" "$(scratch_of "$1")/left.reg" || { echo "the uninstall entry is left" && return 1; }
}
# Waits until the uninstaller has taken the program away from the prefix
# $1.
await_uninstalled() {
  wait_until "$uninstall_timeout_s" "the uninstaller to take the program away" uninstalled "$1"
}

# Uninstalls from the prefix $1 silently, as the entry's
# QuietUninstallString says, and finds nothing left.
uninstall_silently() {
  local entry quiet
  entry="$(exported_entry "$1")"
  quiet="$(entry_text "$entry" QuietUninstallString)"
  [[ "$quiet" =~ ^\"(.*)\"\ /S$ ]] || fail "QuietUninstallString is '$quiet'"
  wine_run "$1" "${BASH_REMATCH[1]}" /S || fail "$quiet ended with status $?"
  # It returns at once, and its copy in Temp does the work.
  await_uninstalled "$1"
  left_as_before "$1"
}
