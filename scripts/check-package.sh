#!/usr/bin/env bash
# Builds the Debian package with ./package.sh and checks what it delivers:
# the files it installs, its copyright, changelog and manual page, lintian's
# verdict on the whole, the desktop entry and the metainfo through their
# validators, one version throughout, dependencies taken from the binary.
# Then installs it with apt, checks that the installed program starts and
# shows its window icon and that man finds its page, and removes it again,
# leaving nothing behind.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/facts.sh

readonly icon_sizes=(16 22 24 32 48 64 128 256)
readonly window_icon_sizes=(32 64)

fail() {
  echo "check-package: FAILED: $*" >&2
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

# The check installs and removes the package: it must not take away a
# kargomer that someone installed here for use.
if [ "$(package_status)" = installed ] && [ "${CI:-}" != true ]; then
  fail "kargomer is installed on this machine; remove it first (sudo apt-get remove kargomer)"
fi

ensure_packages "${KARGOMER_PACKAGE_CHECK_PACKAGES[@]}"
./package.sh

source_facts build-pkg
readonly version="$KARGOMER_VERSION" app_id="$KARGOMER_APP_ID"
deb="kargomer_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "package.sh made no $deb"

work="$(mktemp -d)"
installed_here=false
cleanup() {
  if [ "$installed_here" = true ] && [ "$(package_status)" = installed ]; then
    apt_get remove kargomer >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== $deb: control fields"
[ "$(dpkg-deb -f "$deb" Package)" = kargomer ] || fail "the package is not named kargomer"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not project version $version"
echo "== $deb: files"
tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
share="$tree/usr/share"
desktop="$share/applications/$app_id.desktop"
metainfo="$share/metainfo/$app_id.metainfo.xml"
[ -x "$tree/usr/bin/kargomer" ] || fail "no executable usr/bin/kargomer"
[ -f "$desktop" ] || fail "no desktop entry $app_id.desktop"
[ -f "$metainfo" ] || fail "no metainfo $app_id.metainfo.xml"
cmp -s data/kargomer.svg "$share/icons/hicolor/scalable/apps/$app_id.svg" ||
  fail "the scalable icon is not data/kargomer.svg"
for size in "${icon_sizes[@]}"; do
  png="$share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "the ${size}x${size} icon is $(file -b "$png")"
done
stray="$(cd "$tree" && find . ! -type d ! -path './usr/bin/*' ! -path './usr/share/*')"
[ -z "$stray" ] || fail "files outside usr/bin and usr/share: $stray"
(cd "$tree/usr" && find . ! -type d | sort) >"$work/deb-files"
cat "$work/deb-files"

# cmake --install alone lays out the same files under any prefix.
cmake --install build-pkg --prefix "$work/prefix" >/dev/null
(cd "$work/prefix" && find . ! -type d | sort) >"$work/install-files"
diff -u "$work/deb-files" "$work/install-files" || fail "cmake --install and the package differ"

echo "== $deb: dependencies, from the libraries the program links"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# Every alternative of every dependency, one package name a line.
dependency_names="$(tr ',|' '\n' <<<"$depends" | awk '{print $1}')"
# Each library the program links must come from a package it depends on,
# whatever that package is called in this release: dpkg knows which one
# installed the library here. dpkg-shlibdeps put them there only if it read
# the binary.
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

echo "== $deb: copyright, changelog, manual page"
doc="$share/doc/kargomer"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  fail "usr/share/doc/kargomer/copyright is missing or not in the machine-readable format"
changelog_version="$(gzip -dc "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)"
[ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is '$changelog_version', not $version"
for page in man/man1/kargomer.1.gz man/ru/man1/kargomer.1.gz; do
  [ -f "$share/$page" ] || fail "no manual page usr/share/$page"
done
echo "copyright, changelog $changelog_version, manual pages in English and Russian"

echo "== lintian --fail-on error,warning $deb"
lintian --fail-on error,warning --display-info "$deb" || fail "lintian finds errors or warnings in $deb"
echo "(no errors or warnings)"

echo "== desktop-file-validate $app_id.desktop"
findings="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $findings"
[ -z "$findings" ] || fail "desktop-file-validate: $findings"
echo "(no findings)"
grep -qx 'Name\[ru\]=Каргомер' "$desktop" || fail "the desktop entry has no Russian name"
grep -qx 'Comment\[ru\]=.*' "$desktop" || fail "the desktop entry has no Russian comment"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon $app_id"
grep -qx 'Exec=kargomer' "$desktop" || fail "the desktop entry does not start kargomer"

# The developer is named with <developer_name>, the one element that the
# AppStream of Debian 12 (0.16) and of Debian 13 (1.0) both read. 1.0 calls it
# deprecated and misses its <developer> block, which 0.16 does not know;
# those two notes are pedantic here. (0.16 refuses to override tags it
# does not know.)
appstream_options=(--no-net --strict)
if [[ "$(appstreamcli --version)" =~ version:\ ([0-9]+)\. ]] && [ "${BASH_REMATCH[1]}" -ge 1 ]; then
  appstream_options+=('--override=developer-name-tag-deprecated=pedantic,developer-info-missing=pedantic')
fi
echo "== appstreamcli validate ${appstream_options[*]} $app_id.metainfo.xml"
appstreamcli validate "${appstream_options[@]}" "$metainfo" || fail "the metainfo does not validate"
echo "== appstreamcli validate-tree ${appstream_options[*]} (the unpacked package)"
appstreamcli validate-tree "${appstream_options[@]}" "$tree" || fail "the unpacked package does not validate"
grep -q '<developer_name>' "$metainfo" || fail "the metainfo names no developer"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo lists no release $version"
grep -q '<name xml:lang="ru">Каргомер</name>' "$metainfo" || fail "the metainfo has no Russian name"

echo "== apt-get install ./$deb"
# apt reads a local package as its own unprivileged user: give it a folder it may enter.
chmod 755 "$work"
mkdir -m 755 "$work/apt"
cp "$deb" "$work/apt/"
chmod 644 "$work/apt/$deb"
installed_here=true
(cd "$work/apt" && apt_get install "./$deb")
[ "$(package_status)" = installed ] || fail "apt-get did not install kargomer"
[ "$(dpkg-query -W -f='${Version}' kargomer)" = "$version" ] || fail "the installed version is not $version"
[ "$(command -v kargomer)" = /usr/bin/kargomer ] || fail "kargomer is not /usr/bin/kargomer"

echo "== the installed kargomer keeps running for 2 s (offscreen)"
mkdir -m 700 "$work/home" "$work/runtime"
clean_env=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime")
status=0
(cd / && "${clean_env[@]}" QT_QPA_PLATFORM=offscreen timeout 2 kargomer) 2>"$work/offscreen.log" || status=$?
cat "$work/offscreen.log"
[ "$status" -eq 124 ] || fail "kargomer ended within 2 s with exit status $status"
echo "still running after 2 s"

echo "== the installed kargomer's window under X: class and icon"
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
(cd / && "${clean_env[@]}" xvfb-run -a -s '-screen 0 800x600x24 -dpi 96' bash "$work/window.sh" "$work") ||
  { cat "$work/x11.log"; fail "no window of class kargomer titled Каргомер appeared"; }
# Docks and task bars find the window's menu entry by this class.
wm_class="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
grep -qx "WM_CLASS(STRING) = \".*\", \"$wm_class\"" "$work/window-properties" ||
  fail "the window's class is not the desktop entry's StartupWMClass '$wm_class'"
for size in "${window_icon_sizes[@]}"; do
  grep -q "Icon ($size x $size)" "$work/window-properties" || fail "the window has no ${size}x${size} icon"
done
grep -E '^WM_CLASS|Icon \(' "$work/window-properties"

echo "== man kargomer, in English and in Russian"
# A system that leaves manual pages out (dpkg's path-exclude) fails here.
check_manual() {
  local language="$1" expected="$2" found
  found="$("${clean_env[@]}" man -L "$language" -w kargomer 2>&1)" || true
  [ "$found" = "$expected" ] || fail "man -L $language -w kargomer gives '$found', not $expected"
  "${clean_env[@]}" MANWIDTH=80 man -L "$language" kargomer >"$work/man-$language.txt" 2>&1 ||
    fail "man -L $language kargomer: $(cat "$work/man-$language.txt")"
  head -n 1 "$work/man-$language.txt"
}
check_manual en /usr/share/man/man1/kargomer.1.gz
check_manual ru /usr/share/man/ru/man1/kargomer.1.gz

echo "== apt-get remove kargomer"
apt_get remove kargomer
installed_here=false
status_after="$(package_status)"
[ -z "$status_after" ] || [ "$status_after" = not-installed ] ||
  fail "after removal kargomer is still '$status_after'"
while read -r path; do
  [ ! -e "/usr/${path#./}" ] || fail "/usr/${path#./} is left after removal"
done <"$work/deb-files"
echo "all $(wc -l <"$work/deb-files") files are gone"

echo "check-package: passed in ${SECONDS} s"
