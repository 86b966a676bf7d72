# shellcheck shell=bash
# Sourced by scripts/check-windows.sh: the earlier setups that this one
# installs over, made with makensis into the run's folder. On 64-bit
# Windows, the released version's own 64-bit setup, from its release's
# script; on 32-bit Windows, this setup's script with an older version.

# shellcheck source=scripts/windows/run-facts.sh
[ -n "${run:-}" ] || source scripts/windows/run-facts.sh

# The version installed in the prefix $1 before this one.
earlier_version() {
  case "$1" in
    win64) echo "$released_version" ;;
    win32) echo "$older_version" ;;
    *) fail "no Wine prefix '$1'" ;;
  esac
}
# The setup of that version.
earlier_setup() {
  echo "$run/setup-$(earlier_version "$1").exe"
}

# This setup's script, made again with the older version and no other
# change, for the prefix win32.
make_older_setup() {
  local nsi=build-windows/windows/kargomer.nsi output
  output="$(earlier_setup win32)"
  sed -e "s/^!define VERSION .*/!define VERSION \"$older_version\"/" \
    -e "s/^!define VERSION_QUAD .*/!define VERSION_QUAD \"$older_version.0\"/" \
    -e "s|^OutFile .*|OutFile \"$output\"|" "$nsi" >"$output.nsi"
  [ "$(diff "$nsi" "$output.nsi" | grep -c '^>')" = 3 ] || fail "$nsi no longer has its version and output where this check looks"
  makensis -V2 -WX -INPUTCHARSET UTF8 "$output.nsi" || fail "makensis failed on $output.nsi"
}

# The released version's 64-bit setup, for the prefix win64: its script as
# released, filled in as its build did, with this build's x64 program from
# its zip in place of its own.
make_released_setup() {
  local output script="$run/released.nsi" build="$PWD/build-windows"
  output="$(earlier_setup win64)"
  git cat-file -e "$released_commit" 2>/dev/null || fail "no commit $released_commit of $released_version in this clone's history"
  # makensis reads paths from the script's folder: they are whole here.
  git show "$released_commit:data/windows/kargomer.nsi.in" |
    sed -e "s|@PROJECT_VERSION@|$released_version|g" \
      -e "s|@PROJECT_VERSION_MAJOR@.@PROJECT_VERSION_MINOR@.@PROJECT_VERSION_PATCH@|$released_version|g" \
      -e "s|@KARGOMER_NOTICES_FILE@|$notices|g" -e "s|@KARGOMER_PUBLISHER@|$KARGOMER_PUBLISHER|g" \
      -e "s|@KARGOMER_SETUP@|$output|g" -e "s|@KARGOMER_ICO@|$build/app/kargomer.ico|g" \
      -e "s|@KARGOMER_SETUP_LICENSE@|$build/windows/LICENSE.txt|g" -e "s|@KARGOMER_SETUP_EXE@|$(program_of win64)|g" \
      -e "s|@KARGOMER_SETUP_NOTICES@|$build/windows/$notices|g" >"$script"
  ! grep -n '@[A-Z_]*@' "$script" || fail "$released_version's setup script has more to fill in"
  grep -qx 'Target amd64-unicode' "$script" || fail "$released_version's setup script is not the 64-bit one"
  makensis -V2 -WX -INPUTCHARSET UTF8 "$script" || fail "makensis failed on $released_version's setup script"
}
