# shellcheck shell=bash
# Sourced by scripts/check-windows.sh: a prefix's registry, read through
# reg.exe's exports (UTF-16 .reg files, read here as UTF-8 text), and the
# snapshot of a prefix that an uninstaller must leave as it was.

# shellcheck source=scripts/windows/run-facts.sh
[ -n "${run:-}" ] || source scripts/windows/run-facts.sh

# Exports the registry key $2 of the prefix $1, all under it, as text into
# the file $3; fails when there is no such key.
export_key() {
  local file
  file="$(scratch_of "$1")/export.reg"
  rm -f "$file"
  wine_reg "$1" export "$2" "Z:${file//\//\\}" /y >/dev/null || return 1
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' >"$3"
}
# The program's uninstall entry in the prefix $1, exported: the file it is
# in. Fails when there is none.
exported_entry() {
  local entry
  entry="$(scratch_of "$1")/entry.reg"
  export_key "$1" "$uninstall_key" "$entry" || fail "no uninstall entry $uninstall_key"
  echo "$entry"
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
# The text value $2 of the exported entry $1 is $3.
expect_text() {
  local found
  found="$(entry_text "$1" "$2")"
  [ "$found" = "$3" ] || fail "$2 in the uninstall entry is '$found', not '$3'"
}
# The EstimatedSize of the exported entry $1, in KB.
estimated_size() {
  local value
  value="$(entry_value "$1" EstimatedSize)"
  [[ "$value" =~ ^dword:[0-9a-f]{8}$ ]] || fail "EstimatedSize in the uninstall entry is '$value'"
  echo $((16#${value#dword:}))
}

# Everything one could leave in the prefix $1: its files outside Windows'
# own folder, and the machine's and the user's software settings, into
# files named $2.*. NSIS leaves the uninstaller's copy in Temp for Windows
# to delete at the next start, which never comes under Wine.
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
# The snapshot of the prefix $1 before the setup.
before_of() {
  echo "$(scratch_of "$1")/before"
}
# Finds nothing left in the prefix $1 against its snapshot before the
# setup.
left_as_before() {
  local before after part
  before="$(before_of "$1")"
  after="$(scratch_of "$1")/after"
  snapshot "$1" "$after"
  for part in files hklm hkcu; do
    diff -u "$before.$part" "$after.$part" || fail "the uninstaller leaves the prefix's $part changed"
  done
}
