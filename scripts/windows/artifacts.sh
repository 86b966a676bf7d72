# shellcheck shell=bash
# Sourced by scripts/check-windows.sh: what ./package.sh windows made, the
# setup and the two zips, each with its program, README.txt and notices;
# each zip unpacked as zip-<processor> in the run's folder.

# shellcheck source=scripts/windows/run-facts.sh
[ -n "${run:-}" ] || source scripts/windows/run-facts.sh

# The one setup runs on 32-bit Windows too.
check_setup() {
  [[ "$(x86_64-w64-mingw32-objdump -f "$(the_setup)")" == *'file format pei-i386'* ]] || fail "$(the_setup) is not a 32-bit program"
}

# Unpacks the zip of the processor $1 into the run's folder, once it holds
# the program, README.txt and the notices, naming the winpthreads that the
# program carries.
unpack_zip() {
  local zip unpacked="$run/zip-$1" files
  zip="$(zip_of "$1")"
  unzip -tq "$zip" >/dev/null || fail "$zip is damaged"
  files="$(unzip -Z1 "$zip")"
  [ "$files" = "$(printf '%s\n' "$exe" README.txt "$notices")" ] ||
    fail "$zip holds '${files//$'\n'/ }', not $exe, README.txt and $notices"
  unzip -q "$zip" -d "$unpacked"
  grep -q winpthreads "$unpacked/$notices" || fail "$notices does not name winpthreads, which the program carries"
  note "${files//$'\n'/ }"
}

# The README.txt of the zip of the processor $1: it tells which file to
# take, the setup among them, and which one this is.
check_readme() {
  local readme="$run/zip-$1/README.txt" package
  # Notepad takes UTF-8 only with a BOM, and wants CRLF.
  [ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README.txt does not begin with a UTF-8 BOM"
  iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "README.txt is not UTF-8"
  ! grep -q $'[^\r]$' "$readme" || fail "README.txt has lines that do not end in CRLF"
  grep -q "^.*$name $KARGOMER_VERSION"$'\r$' "$readme" || fail "README.txt does not name $name $KARGOMER_VERSION"
  for package in "$(the_setup)" "$(zip_of x64)" "$(zip_of x86)"; do
    grep -qF "$package" "$readme" || fail "README.txt does not name $package"
  done
  grep -qF "($1)" "$readme" || fail "README.txt does not say it is the $1 one"
  tr -d '\r' <"$readme" | tail -n "$(wc -l <LICENSE)" | diff - LICENSE >/dev/null ||
    fail "README.txt does not end with the licence in LICENSE"
}

# The exe of the zip of the processor $1 (x64 or x86), built for the
# Windows of the project's baseline: of the mingw-w64 target and the
# objdump format of that processor, and its manifest names it.
check_exe() {
  local shipped="$run/zip-$1/$exe" target format manifest_processor
  case "$1" in
    x64) target=x86_64-w64-mingw32 format=pei-x86-64 manifest_processor=amd64 ;;
    x86) target=i686-w64-mingw32 format=pei-i386 manifest_processor=x86 ;;
    *) fail "no processor '$1'" ;;
  esac
  local headers size
  headers="$("$target-objdump" -p "$shipped")"
  grep -q "file format $format" <<<"$headers" || fail "the $exe is not $format"
  grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" || fail "the $exe is not a GUI-subsystem program"
  scripts/check-win7-imports.sh "$target" "$KARGOMER_WINDOWS_BASELINE" "$shipped" || fail "the $exe would not start on Windows 7"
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
