#!/usr/bin/env bash
# Checks that a Windows program starts on Windows 7: that it imports only
# DLLs that come with Windows 7, and from them, the C runtime aside, only
# functions that Windows 7 has.
#
#   scripts/check-win7-imports.sh TARGET BASELINE EXE
#
# TARGET is the mingw-w64 target the program was built for
# (x86_64-w64-mingw32 or i686-w64-mingw32), BASELINE the _WIN32_WINNT of
# Windows 7, 0x0601. mingw-w64's headers, read for that Windows, declare
# only what it has: every imported name is compiled against them, and a
# name they leave undeclared is missing on Windows 7. Prints the imports.
set -euo pipefail
readonly target="$1" baseline="$2" exe="$3"

# DLLs of Windows 7 itself (names in lower case). Not ucrtbase, nor the
# api-ms-win-* sets: those came with Windows 10, or later as updates.
readonly windows7_dlls=(
  advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll
  ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll
)
# The C runtime, whose functions the Windows headers do not declare.
readonly c_runtime=msvcrt.dll
# Where those DLLs' functions are declared.
readonly headers=(windows.h commctrl.h commdlg.h excpt.h objbase.h oleauto.h shellapi.h shlwapi.h uxtheme.h)
# Functions that Windows 7 lacks, which the headers must therefore hide:
# otherwise this check would prove nothing. (Not all do: mingw-w64 10
# declares a few of Windows 8's for any version, GetSystemTimePreciseAsFileTime
# among them.)
readonly newer=(GetDpiForWindow AdjustWindowRectExForDpi)

fail() {
  echo "check-win7-imports: $exe: $*" >&2
  exit 1
}

# "dll function" for each import; a function imported by its number alone
# shows as a number and fails below.
imports="$("$target-objdump" -p "$exe" | awk '
  /^The Import Tables/ { on = 1; next }
  on && /^[^\t ]/ { on = 0 }
  on && /^\tDLL Name: / { dll = tolower($3); next }
  on && dll && /^\t[0-9a-f]+\t/ { print dll, ($3 == "" ? "<ordinal " $2 ">" : $3) }')"
[ -n "$imports" ] || fail "objdump shows no imports"

mapfile -t dlls < <(cut -d' ' -f1 <<<"$imports" | sort -u)
for dll in "${dlls[@]}"; do
  [[ " ${windows7_dlls[*]} " == *" $dll "* ]] || fail "imports $dll, which does not come with Windows 7"
done
mapfile -t functions < <(awk -v crt="$c_runtime" '$1 != crt { print $2 }' <<<"$imports" | sort -u)
if printf '%s\n' "${functions[@]}" | grep -v '^[A-Za-z_][A-Za-z0-9_]*$'; then fail "imports the above by number or odd name"; fi

# One file naming every function, and the newer ones, by its address.
table="$(mktemp --suffix=.cpp)"
trap 'rm -f "$table"' EXIT
{
  printf '#include <%s>\n' "${headers[@]}"
  echo 'const void* const imported[] = {'
  printf '  reinterpret_cast<const void*>(&%s),\n' "${functions[@]}" "${newer[@]}"
  echo '};'
} >"$table"
undeclared="$( (LC_ALL=C "$target-g++-posix" -fsyntax-only -fmax-errors=0 -D_WIN32_WINNT="$baseline" \
  -DWINVER="$baseline" "$table" 2>&1 || true) | sed -n "s/.*error: '\([A-Za-z0-9_]*\)' was not declared.*/\1/p" | sort -u)"
for name in "${newer[@]}"; do
  grep -qxF "$name" <<<"$undeclared" || fail "the headers declare $name for Windows 7, so they cannot tell what Windows 7 lacks"
done
missing="$(comm -12 <(printf '%s\n' "${functions[@]}") <(echo "$undeclared"))"
[ -z "$missing" ] || fail "imports what Windows 7 lacks: ${missing//$'\n'/ }"

for dll in "${dlls[@]}"; do
  echo "  $dll: $(awk -v d="$dll" '$1 == d { print $2 }' <<<"$imports" | sort | tr '\n' ' ')"
done
echo "  every import is in Windows 7 (the C runtime's, $c_runtime, aside)"
