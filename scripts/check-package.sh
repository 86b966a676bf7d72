#!/usr/bin/env bash
# Builds the Debian package with ./package.sh and checks what it delivers:
# the files it installs, its copyright, changelog and manual page, lintian's
# verdict on the whole, the desktop entry and the metainfo through their
# validators, one version throughout, dependencies taken from the binary.
# Then installs it with apt, checks that the installed program starts and
# shows its window icon and that man finds its page, and removes it again,
# leaving nothing behind.
#
# Each of those is a named check, reported as scripts/checks.sh has it: a
# failed one ends only itself, the checks that need what it would have
# provided say so and do not run, and the run closes with "package: N
# passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/facts.sh
source scripts/checks.sh

readonly icon_sizes=(16 22 24 32 48 64 128 256)
readonly window_icon_sizes=(32 64)

# Ends the check that is running, or the script outside any, with the
# fault $*.
fail() {
  echo "$*" >&2
  exit 1
}

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt_get() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@"
}
package_status() {
  dpkg-query -W -f='${db:Status-Status}' kargomer 2>/dev/null || true
}

# Removes the package if this check installed it (the file installed-here
# in the folder $1 says so: checks run in subshells), and the folder $1.
cleanup() {
  local work="$1"
  if [ -f "$work/installed-here" ] && [ "$(package_status)" = installed ]; then
    apt_get remove kargomer >/dev/null || true
  fi
  rm -rf "$work"
}

# Runs a command in a clean environment, with a home and a runtime folder
# of its own in the folder $1, as a user who has just logged in.
in_clean_env() {
  local work="$1"
  shift
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" "$@"
}

# The package $1 is kargomer of the version $2.
check_control() {
  local deb="$1" version="$2"
  [ "$(dpkg-deb -f "$deb" Package)" = kargomer ] || fail "the package is not named kargomer"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not project version $version"
}

# The files of the package $1, unpacked into the folder $2, named after the
# app id $3; their list goes to the file $4. cmake --install alone lays out
# the same files under any prefix (here $5).
check_files() {
  local deb="$1" tree="$2" app_id="$3" list="$4" prefix="$5"
  local share="$tree/usr/share"
  [ -x "$tree/usr/bin/kargomer" ] || fail "no executable usr/bin/kargomer"
  [ -f "$share/applications/$app_id.desktop" ] || fail "no desktop entry $app_id.desktop"
  [ -f "$share/metainfo/$app_id.metainfo.xml" ] || fail "no metainfo $app_id.metainfo.xml"
  cmp -s data/kargomer.svg "$share/icons/hicolor/scalable/apps/$app_id.svg" ||
    fail "the scalable icon is not data/kargomer.svg"
  local size png
  for size in "${icon_sizes[@]}"; do
    png="$share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "the ${size}x${size} icon is $(file -b "$png")"
  done
  local stray
  stray="$(cd "$tree" && find . ! -type d ! -path './usr/bin/*' ! -path './usr/share/*')"
  [ -z "$stray" ] || fail "files outside usr/bin and usr/share: $stray"
  (cd "$tree/usr" && find . ! -type d | sort) >"$list"
  cat "$list"

  cmake --install build-pkg --prefix "$prefix" >/dev/null
  diff -u "$list" <(cd "$prefix" && find . ! -type d | sort) || fail "cmake --install and the package differ"
}

# The package $1 depends on the package that provides each library that its
# program, unpacked in the folder $2, links.
check_dependencies() {
  local deb="$1" tree="$2"
  local depends dependency_names
  depends="$(dpkg-deb -f "$deb" Depends)"
  echo "Depends: $depends"
  # Every alternative of every dependency, one package name a line.
  dependency_names="$(tr ',|' '\n' <<<"$depends" | awk '{print $1}')"
  # Each library the program links must come from a package it depends on,
  # whatever that package is called in this release: dpkg knows which one
  # installed the library here. dpkg-shlibdeps put them there only if it read
  # the binary.
  local linked multiarch library providers
  linked="$(objdump -p "$tree/usr/bin/kargomer" | awk '$1 == "NEEDED" {print $2}')"
  grep -q '^libQt6' <<<"$linked" || fail "the program links no Qt library: ${linked//$'\n'/ }"
  multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
  for library in $linked; do
    # dpkg -S says "package:arch, other:arch: path" for each path it matches.
    providers="$(dpkg -S "*/$multiarch/$library" 2>/dev/null | grep -v '^diversion ' |
      sed -n 's|^\([^/]*\): /.*|\1|p' | tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u)" || true
    [ -n "$providers" ] || fail "no installed package provides $library, which the program links"
    grep -qxFf <(printf '%s\n' "$providers") <<<"$dependency_names" ||
      fail "$library comes from ${providers//$'\n'/ or }, which Depends lacks"
    echo "$library: $(grep -xFf <(printf '%s\n' "$providers") <<<"$dependency_names" | head -n 1)"
  done
  # The font is no library, so it must have been added by name.
  grep -qxF fonts-liberation2 <<<"$dependency_names" || fail "Depends lacks fonts-liberation2"
}

# The copyright, the changelog of the version $3 and the manual pages of
# the package $1, unpacked in the folder $2.
check_documents() {
  local deb="$1" tree="$2" version="$3"
  local share="$tree/usr/share"
  local doc="$share/doc/kargomer" changelog_version page
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
    fail "usr/share/doc/kargomer/copyright is missing or not in the machine-readable format"
  changelog_version="$(gzip -dc "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)"
  [ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is '$changelog_version', not $version"
  for page in man/man1/kargomer.1.gz man/ru/man1/kargomer.1.gz; do
    [ -f "$share/$page" ] || fail "no manual page usr/share/$page"
  done
}

# lintian's verdict on the package $1: an error or a warning fails.
check_lintian() {
  local deb="$1"
  lintian --fail-on error,warning --display-info "$deb" || fail "lintian finds errors or warnings in $deb"
}

# The desktop entry $1 of the app id $2.
check_desktop_entry() {
  local desktop="$1" app_id="$2" findings
  findings="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $findings"
  [ -z "$findings" ] || fail "desktop-file-validate: $findings"
  grep -qx 'Name\[ru\]=Каргомер' "$desktop" || fail "the desktop entry has no Russian name"
  grep -qx 'Comment\[ru\]=.*' "$desktop" || fail "the desktop entry has no Russian comment"
  grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon $app_id"
  grep -qx 'Exec=kargomer' "$desktop" || fail "the desktop entry does not start kargomer"
}

# The metainfo of the app id $3, of the version $2, in the package unpacked
# in the folder $1.
check_metainfo() {
  local tree="$1" version="$2" app_id="$3"
  local metainfo="$tree/usr/share/metainfo/$app_id.metainfo.xml"
  # The developer is named with <developer_name>, the one element that the
  # AppStream of Debian 12 (0.16) and of Debian 13 (1.0) both read. 1.0 calls it
  # deprecated and misses its <developer> block, which 0.16 does not know;
  # those two notes are pedantic here. (0.16 refuses to override tags it
  # does not know.)
  local appstream_options=(--no-net --strict)
  if [[ "$(appstreamcli --version)" =~ version:\ ([0-9]+)\. ]] && [ "${BASH_REMATCH[1]}" -ge 1 ]; then
    appstream_options+=('--override=developer-name-tag-deprecated=pedantic,developer-info-missing=pedantic')
  fi
  appstreamcli validate "${appstream_options[@]}" "$metainfo" || fail "the metainfo does not validate"
  appstreamcli validate-tree "${appstream_options[@]}" "$tree" || fail "the unpacked package does not validate"
  grep -q '<developer_name>' "$metainfo" || fail "the metainfo names no developer"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo lists no release $version"
  grep -q '<name xml:lang="ru">Каргомер</name>' "$metainfo" || fail "the metainfo has no Russian name"
}

# Installs the package $1 of the version $2 with apt, from a folder in the
# folder $3.
install_package() {
  local deb="$1" version="$2" work="$3"
  # apt reads a local package as its own unprivileged user: give it a folder it may enter.
  chmod 755 "$work"
  mkdir -m 755 "$work/apt"
  cp "$deb" "$work/apt/"
  chmod 644 "$work/apt/$deb"
  touch "$work/installed-here"
  (cd "$work/apt" && apt_get install "./$deb")
  [ "$(package_status)" = installed ] || fail "apt-get did not install kargomer"
  [ "$(dpkg-query -W -f='${Version}' kargomer)" = "$version" ] || fail "the installed version is not $version"
  [ "$(command -v kargomer)" = /usr/bin/kargomer ] || fail "kargomer is not /usr/bin/kargomer"
}

# The installed program keeps running on the offscreen platform; its log
# goes to the folder $1.
check_starts() {
  local work="$1" status=0
  (cd / && in_clean_env "$work" QT_QPA_PLATFORM=offscreen timeout 2 kargomer) 2>"$work/offscreen.log" || status=$?
  cat "$work/offscreen.log"
  [ "$status" -eq 124 ] || fail "kargomer ended within 2 s with exit status $status"
}

# The installed program's window under X has the class that the desktop
# entry $2 names, and its icons; what it finds goes to the folder $1.
check_window() {
  local work="$1" desktop="$2"
  # xvfb-run sources no environment of its own: hand the window test its steps.
  cat >"$work/window.sh" <<'EOF'
set -u
kargomer 2>"$1/x11.log" &
pid=$!
window=
for _ in $(seq 50); do
  window="$(xwininfo -root -tree | awk '/\("kargomer" "kargomer"\)/ && /Каргомер/ {print $1; exit}')"
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] && xprop -id "$window" WM_CLASS _NET_WM_ICON >"$1/window-properties"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$window" ]
EOF
  (cd / && in_clean_env "$work" xvfb-run -a -s '-screen 0 800x600x24 -dpi 96' bash "$work/window.sh" "$work") ||
    { cat "$work/x11.log"; fail "no window of class kargomer titled Каргомер appeared"; }
  # Docks and task bars find the window's menu entry by this class.
  local wm_class size
  wm_class="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
  grep -qx "WM_CLASS(STRING) = \".*\", \"$wm_class\"" "$work/window-properties" ||
    fail "the window's class is not the desktop entry's StartupWMClass '$wm_class'"
  for size in "${window_icon_sizes[@]}"; do
    grep -q "Icon ($size x $size)" "$work/window-properties" || fail "the window has no ${size}x${size} icon"
  done
  grep -E '^WM_CLASS|Icon \(' "$work/window-properties"
}

# man finds the installed page of the language $2 at the path $3, and shows
# it; its text goes to the folder $1. A system that leaves manual pages out
# (dpkg's path-exclude) fails here.
check_manual() {
  local work="$1" language="$2" expected="$3" found
  found="$(in_clean_env "$work" man -L "$language" -w kargomer 2>&1)" || true
  [ "$found" = "$expected" ] || fail "man -L $language -w kargomer gives '$found', not $expected"
  in_clean_env "$work" MANWIDTH=80 man -L "$language" kargomer >"$work/man-$language.txt" 2>&1 ||
    fail "man -L $language kargomer: $(cat "$work/man-$language.txt")"
  head -n 1 "$work/man-$language.txt"
}

# Removes the package that this check installed from the folder $2; none
# of the files that the file $1 lists is left.
remove_package() {
  local list="$1" work="$2" status_after path
  apt_get remove kargomer
  rm -f "$work/installed-here"
  status_after="$(package_status)"
  [ -z "$status_after" ] || [ "$status_after" = not-installed ] ||
    fail "after removal kargomer is still '$status_after'"
  while read -r path; do
    [ ! -e "/usr/${path#./}" ] || fail "/usr/${path#./} is left after removal"
  done <"$list"
  note "all $(wc -l <"$list") files are gone"
}

main() {
  # The check installs and removes the package: it must not take away a
  # kargomer that someone installed here for use.
  if [ "$(package_status)" = installed ] && [ "${CI:-}" != true ]; then
    fail "check-package: kargomer is installed on this machine; remove it first (sudo apt-get remove kargomer)"
  fi

  ensure_packages "${KARGOMER_PACKAGE_CHECK_PACKAGES[@]}"
  local work
  work="$(mktemp -d)"
  # shellcheck disable=SC2064  # the folder is known now
  trap "cleanup '$work'" EXIT
  begin_checks "$work/tally"

  run_check "./package.sh: the Debian package built" provides built -- ./package.sh
  local version='' app_id='' deb=''
  if have_prereq built; then
    source_facts build-pkg
    version="$KARGOMER_VERSION" app_id="$KARGOMER_APP_ID"
    deb="kargomer_${version}_$(dpkg --print-architecture).deb"
  fi
  readonly version app_id deb
  local tree="$work/tree" list="$work/deb-files"
  local desktop="$tree/usr/share/applications/$app_id.desktop"

  run_check "$deb: unpacked" needs built provides unpacked -- dpkg-deb -x "$deb" "$tree"
  run_check "$deb: named kargomer, of the project's version" needs built -- check_control "$deb" "$version"
  run_check "$deb: its files, as cmake --install lays them out" needs unpacked provides file-list -- \
    check_files "$deb" "$tree" "$app_id" "$list" "$work/prefix"
  run_check "$deb: depends on the package of each library the program links" needs unpacked -- \
    check_dependencies "$deb" "$tree"
  run_check "$deb: copyright, changelog of $version, manual pages in English and Russian" needs unpacked -- \
    check_documents "$deb" "$tree" "$version"
  run_check "lintian: no errors or warnings in $deb" needs built -- check_lintian "$deb"
  run_check "desktop-file-validate: $app_id.desktop, its Russian name and its icon" needs unpacked -- \
    check_desktop_entry "$desktop" "$app_id"
  run_check "appstreamcli: the metainfo and the unpacked package validate" needs unpacked -- \
    check_metainfo "$tree" "$version" "$app_id"

  mkdir -m 700 "$work/home" "$work/runtime"
  run_check "apt-get install ./$deb" needs built provides installed -- install_package "$deb" "$version" "$work"
  run_check "the installed kargomer keeps running for 2 s (offscreen)" needs installed -- check_starts "$work"
  run_check "the installed kargomer's window under X: its class and icons" needs installed -- \
    check_window "$work" "$desktop"
  run_check "man kargomer finds the English page" needs installed -- \
    check_manual "$work" en /usr/share/man/man1/kargomer.1.gz
  run_check "man -L ru kargomer finds the Russian page" needs installed -- \
    check_manual "$work" ru /usr/share/man/ru/man1/kargomer.1.gz
  run_check "apt-get remove kargomer leaves none of its files" needs installed file-list -- \
    remove_package "$list" "$work"

  end_checks "$work/tally" package
}

main "$@"
