#!/usr/bin/env bash
# The release built twice gives the same bytes: the six files that
# ./package.sh release makes are built a second time from the same sources
# in another folder, under another umask, time zone and locale, a minute
# apart at least and without SOURCE_DATE_EPOCH, and compared file by file.
# A file that differs is named, and diffoscope shows how.
#
#   scripts/check-reproducible.sh            both builds: ./package.sh release
#                                            here, into dist/, then the second
#   scripts/check-reproducible.sh --second   the second build alone, into
#                                            build-reproducible/
#   scripts/check-reproducible.sh --compare  compares the second build with
#                                            the release files here, as
#                                            ./package.sh, ./package.sh windows
#                                            and ./package.sh web made them
#
# CI (.ci/run) makes the second build beside the checks that keep no time,
# and compares it with the files that the package, web and Windows checks
# made before and after it.
#
# Reports each file as a named check, "ok N - FILE: ..." or "not ok N -
# FILE: ...", and closes with a count; fails when any file differs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/facts.sh
source scripts/checks.sh

readonly second_root=build-reproducible
readonly min_gap_seconds=60

fail() {
  echo "check-reproducible: FAILED: $*" >&2
  exit 1
}

# Of two values, the one that $1 is not: the second build's setting.
other_than() {
  local current="$1" one="$2" another="$3"
  if [ "$current" = "$one" ]; then echo "$another"; else echo "$one"; fi
}

# Copies the sources here, as they are (tracked, or new and not ignored),
# into the folder $1. Their times are the copy's, not the originals'.
copy_sources() {
  local folder="$1"
  mkdir -p "$folder"
  git ls-files -z --cached --others --exclude-standard |
    tar --create --null --files-from - --file - | tar --extract --touch --directory "$folder" --file -
}

# The release made from the sources in the folder $1, into its dist/, under
# a umask, a time zone and a locale other than this script's, without
# SOURCE_DATE_EPOCH. The Russian locale is made in a folder of its own for
# LOCPATH: nothing of the machine's locales changes.
second_build() {
  local sources="$1" umask_then zone_then locale_then
  umask_then="$(other_than "$(umask)" 0002 0022)"
  if [ "$(date +%z)" = +1000 ]; then zone_then=UTC; else zone_then=Asia/Vladivostok; fi
  locale_then="$(other_than "${LC_ALL:-${LANG:-}}" ru_RU.UTF-8 C.UTF-8)"
  local locales="$sources/../locales"
  mkdir -p "$locales"
  localedef -i ru_RU -f UTF-8 "$locales/ru_RU.UTF-8"
  echo "== the second build, in $sources: umask $umask_then, TZ=$zone_then, LANG=$locale_then, no SOURCE_DATE_EPOCH"
  (
    umask "$umask_then"
    cd "$sources"
    env -u SOURCE_DATE_EPOCH -u LC_ALL TZ="$zone_then" LOCPATH="$locales" LANG="$locale_then" ./package.sh release
  )
}

# The six release files' names, in the order of SHA256SUMS.
release_files() {
  local version="$KARGOMER_VERSION"
  printf '%s\n' "kargomer_${version}_$(dpkg --print-architecture).deb" \
    "kargomer-$version-windows-x64.zip" "kargomer-$version-windows-x86.zip" "kargomer-$version-setup.exe" \
    "kargomer-$version.html" "kargomer-$version-web.zip"
}

# What differs between the first build's file $1 and the second's $2, as
# they were made; nothing when they are the same.
file_difference() {
  local first="$1" second="$2" gap
  if [ ! -f "$first" ]; then
    echo "the first build made none"
    return
  fi
  # A time of the build that is stored would show only in builds far
  # enough apart; each file is copied out when its build is done.
  gap=$(($(stat -c %Y "$second") - $(stat -c %Y "$first")))
  gap=${gap#-}
  if [ "$gap" -lt "$min_gap_seconds" ]; then
    echo "the two were made $gap s apart, under $min_gap_seconds s"
  elif ! cmp -s "$first" "$second"; then
    echo "the two builds differ:"
    # Lines cut short: a page is mostly one long line of script.
    diffoscope --text - --no-progress "$first" "$second" | cut -c 1-300 | head -n 200 || true
  fi
}

# Compares the release files in the folder $1 (the first build) with those
# of the folder $2 (the second, with its SHA256SUMS), one by one, each a
# named check counted in the tally file $3.
compare() {
  local first="$1" second="$2" tally="$3" name problem
  [ -f "$second/SHA256SUMS" ] || fail "$second holds no SHA256SUMS; make the second build first"
  [ "$(cut -d' ' -f3 "$second/SHA256SUMS")" = "$(release_files)" ] ||
    fail "$second/SHA256SUMS does not name the six release files of $KARGOMER_VERSION"
  echo "== the first build in $first, the second in $second"
  begin_checks "$tally"
  while read -r name; do
    problem="$(file_difference "$first/$name" "$second/$name")"
    report_check "$tally" "$name: the same bytes from both builds" "$problem"
    [ -n "$problem" ] || details <<<"sha256 $(sha256sum <"$first/$name" | cut -d' ' -f1)"
  done < <(release_files)
  # The sums that the release carries are those of its files.
  problem=''
  (cd "$second" && sha256sum --check --quiet SHA256SUMS) >/dev/null 2>&1 || problem="they are not the second build's"
  report_check "$tally" "SHA256SUMS: the sums of the second build's files" "$problem"
  end_checks "$tally" check-reproducible
}

main() {
  ensure_packages "${KARGOMER_REPRODUCIBLE_CHECK_PACKAGES[@]}"
  local second="$second_root/kargomer" tally
  tally="$(mktemp)"
  # shellcheck disable=SC2064  # the tally's name as it is now
  trap "rm -rf '$tally' '$tally'.*" EXIT
  case "${1:-}" in
    "")
      ./package.sh release
      local made=$SECONDS
      rm -rf "$second_root"
      copy_sources "$second"
      local wait_seconds=$((made + min_gap_seconds - SECONDS))
      if [ "$wait_seconds" -gt 0 ]; then
        echo "== waiting $wait_seconds s, so that the two builds are a minute apart"
        sleep "$wait_seconds"
      fi
      second_build "$second"
      source_facts build-pkg
      compare dist "$second/dist" "$tally"
      ;;
    --second)
      rm -rf "$second_root"
      copy_sources "$second"
      second_build "$second"
      ;;
    --compare)
      source_facts build-pkg
      compare . "$second/dist" "$tally"
      ;;
    *)
      echo "usage: $0 [--second|--compare]" >&2
      exit 2
      ;;
  esac
}

main "$@"
