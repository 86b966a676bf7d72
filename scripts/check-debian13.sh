#!/usr/bin/env bash
# The project on a fresh Debian 13, as a new user meets it. debootstrap
# makes a minimal root from the Debian archive that apt uses here; in one
# copy of it a clean clone of the committed project runs ./test.sh, then
# ./package.sh and scripts/check-package.sh, then builds the web edition
# with Debian 13's emscripten and runs its suites under node, and states
# what a first visit to it fetches, gzipped (failing above its bounds). In
# another, untouched copy, apt installs the package built here and the
# program starts on Qt's offscreen platform.
#
#   scripts/check-debian13.sh                   all of that, on Debian 13
#   scripts/check-debian13.sh SUITE COMMAND...  only COMMAND, as root in a
#                                               clean clone of the committed
#                                               project, in a fresh root of
#                                               Debian's SUITE, e.g.
#     scripts/check-debian13.sh bookworm scripts/check-web.sh
#
# /proc, /sys and /dev are mounted into a root only while a command runs
# there. On every exit, an interrupt included, the script stops the
# processes it started in the roots, unmounts, and removes the roots.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

readonly debian13=trixie
readonly clone=/root/kargomer
readonly root_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# What a first visit to the web edition fetches, the page, its script and
# the module, gzipped as a server sends them, at most; and the module alone.
readonly web_module=kargomer.wasm
readonly web_files=(index.html kargomer.js "$web_module")
readonly max_web_bytes=$((36 * 1024)) max_module_bytes=$((30 * 1024))

usage() {
  echo "usage: $0 [SUITE COMMAND...]" >&2
  exit 2
}

fail() {
  echo "check-debian13: FAILED: $*" >&2
  exit 1
}

# The folder of the roots, set once by main, and the session of the command
# that runs now: the exit trap stops and removes what they hold.
work=
running=

# Pids of the processes whose root is under the folder $1: only this
# script enters those roots.
processes_in_roots() {
  local folder="$1" link pid
  for link in /proc/[0-9]*/root; do
    pid="${link#/proc/}"
    pid="${pid%/root}"
    [[ "$(readlink "$link" 2>/dev/null)" == "$folder"/* ]] && echo "$pid"
  done
  return 0
}

# Stops the running command's session, then whatever else runs in a root
# under the folder $1.
stop_processes() {
  local folder="$1"
  if [ -n "$running" ]; then kill -TERM -- "-$running" 2>/dev/null || true; fi
  # Two seconds to end, then they are killed.
  local pids signal=TERM round
  for round in $(seq 50); do
    pids="$(processes_in_roots "$folder")"
    [ -z "$pids" ] && return 0
    [ "$round" -gt 20 ] && signal=KILL
    # shellcheck disable=SC2086  # one pid a word
    kill -"$signal" $pids 2>/dev/null || true
    sleep 0.1
  done
}

mounts_under() {
  findmnt -rn -o TARGET | grep -F "$1/" || true
}

unmount_root() {
  local root="$1" point
  for point in dev sys proc; do
    if mountpoint -q "$root/$point"; then
      umount -R "$root/$point" 2>/dev/null || umount -R -l "$root/$point" || true
    fi
  done
}

# Stops what runs in the roots under the folder $1, unmounts them and
# removes the folder.
cleanup() {
  local folder="$1"
  [ -n "$folder" ] || return 0
  stop_processes "$folder" || true
  local root
  for root in "$folder"/*/; do
    [ -d "$root" ] && unmount_root "${root%/}"
  done
  # A root is removed only with nothing mounted in it: a bound /dev would
  # take the host's with it.
  local left
  left="$(mounts_under "$folder")"
  if [ -n "$left" ]; then
    echo "check-debian13: still mounted, $folder is left: $left" >&2
    return
  fi
  rm -rf --one-file-system "$folder"
}

# Runs a command in a session of its own, so that it can be stopped as one,
# and in the background, so that a signal to this script is handled at once.
run_stoppable() {
  local status=0
  setsid --wait "$@" </dev/null &
  running=$!
  wait "$running" || status=$?
  running=
  stop_processes "$work"
  return "$status"
}

# Runs a command as root in the root $1, in a clean environment, with
# /proc, /sys and /dev mounted for that time only.
in_root() {
  local root="$1"
  shift
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --make-rslave "$root/sys"
  mount --rbind /dev "$root/dev"
  mount --make-rslave "$root/dev"
  local status=0
  run_stoppable chroot "$root" /usr/bin/env -i PATH="$root_path" HOME=/root LANG=C.UTF-8 \
    CI="${CI:-}" "$@" || status=$?
  unmount_root "$root"
  return "$status"
}

# The main archive of this system's release, as apt's sources name it
# ($(SITE) is apt's field, not the shell's).
host_mirror() {
  local VERSION_CODENAME='' mirror
  # shellcheck disable=SC1091
  . /etc/os-release
  # shellcheck disable=SC2016
  mirror="$(apt-get indextargets --format '$(SITE)' "Codename: ${VERSION_CODENAME:-}" | head -n 1)"
  [ -n "$mirror" ] || fail "apt's sources name no archive for '${VERSION_CODENAME:-}' to take Debian 13 from"
  echo "$mirror"
}

# A minimal root of Debian's suite $3 from the archive $2, in the folder
# $1/base, copied into the roots named $4... there.
make_roots() {
  local folder="$1" mirror="$2" suite="$3" start=$SECONDS root
  shift 3
  echo "== debootstrap --variant=minbase $suite, from $mirror"
  run_stoppable debootstrap --variant=minbase "$suite" "$folder/base" "$mirror" >"$folder/debootstrap.log" 2>&1 ||
    { cat "$folder/debootstrap.log"; fail "debootstrap could not make a $suite root"; }
  # Nothing installed into a root starts a service.
  printf '#!/bin/sh\nexit 101\n' >"$folder/base/usr/sbin/policy-rc.d"
  chmod 755 "$folder/base/usr/sbin/policy-rc.d"
  for root in "$@"; do
    cp -a "$folder/base" "$folder/$root"
  done
  echo "($((SECONDS - start)) s)"
}

# States what a first visit to the web edition built in the root $1 fetches,
# gzipped, and fails above its bounds.
web_size() {
  local site="$1$clone/build-web/site" file bytes total=0 module=0 sizes=()
  for file in "${web_files[@]}"; do
    [ -f "$site/$file" ] || fail "the web edition built on Debian 13 has no $file"
    bytes="$(gzip -9 -c "$site/$file" | wc -c)"
    sizes+=("$file $bytes B,")
    total=$((total + bytes))
    [ "$file" = "$web_module" ] && module=$bytes
  done
  echo "check-debian13: the web edition's first visit, gzipped: ${sizes[*]} together $total B" \
    "(at most $max_web_bytes B, the module $max_module_bytes B)"
  [ "$total" -le "$max_web_bytes" ] || fail "page, script and module are $total B gzipped, over $max_web_bytes B"
  [ "$module" -le "$max_module_bytes" ] || fail "the module is $module B gzipped, over $max_module_bytes B"
}

# A clean clone of the committed project in the root $1.
clone_project() {
  # Root clones here even a folder that is someone else's.
  git -c safe.directory="$PWD" clone --quiet --no-hardlinks "$PWD" "$1$clone"
}

# In a clean clone of the committed project in the root $1: the two
# commands, the package and its check, the web edition and its suites.
project_checks() {
  local project="$1" start
  echo "== Debian 13: ./test.sh in a clean clone"
  clone_project "$project"
  start=$SECONDS
  in_root "$project" bash -c "cd $clone && ./test.sh" || fail "./test.sh failed on Debian 13"
  echo "check-debian13: ./test.sh green on a fresh Debian 13 root in $((SECONDS - start)) s"

  echo "== Debian 13: ./package.sh and scripts/check-package.sh"
  start=$SECONDS
  in_root "$project" bash -c "cd $clone && ./package.sh && scripts/check-package.sh" ||
    fail "the package does not build or check on Debian 13"
  echo "check-debian13: package made and checked on Debian 13 in $((SECONDS - start)) s"

  echo "== Debian 13: ./package.sh web, and the web edition's suites under node"
  start=$SECONDS
  in_root "$project" bash -c "cd $clone && ./package.sh web && cmake --build --preset web && ctest --preset web" ||
    fail "the web edition does not build or pass its suites on Debian 13"
  echo "check-debian13: web edition made and its suites passed on Debian 13 in $((SECONDS - start)) s"
  web_size "$project"
}

# The checks that take clang 14's verdicts stop at once in the root $1;
# their logs go to the folder $2.
clang_14_checks() {
  local project="$1" logs="$2" check status
  echo "== Debian 13: the checks that take clang 14's verdicts stop at once"
  for check in check-format check-tidy check-fuzz; do
    status=0
    in_root "$project" bash -c "cd $clone && scripts/$check.sh" >"$logs/$check.log" 2>&1 || status=$?
    if ! { [ "$status" -ne 0 ] && [ "$(wc -l <"$logs/$check.log")" -eq 1 ] &&
      grep -q 'needs Debian 12' "$logs/$check.log"; }; then
      cat "$logs/$check.log"
      fail "scripts/$check.sh on Debian 13 does not stop with one line naming Debian 12"
    fi
    cat "$logs/$check.log"
  done
}

# The package $3, built here, installed with apt into the untouched root $2,
# from the packages that the root $1 downloaded, and started there.
install_package() {
  local project="$1" packaged="$2" deb="$3" start
  local VERSION_ID=''
  # shellcheck disable=SC1091
  . /etc/os-release
  echo "== Debian 13: apt-get install ./${deb##*/} (built on Debian ${VERSION_ID:-?}), and the program starts"
  # What the first root downloaded, apt would download again.
  cp "$project"/var/cache/apt/archives/*.deb "$packaged/var/cache/apt/archives/"
  install -m 644 "$deb" "$packaged/tmp/${deb##*/}"
  start=$SECONDS
  in_root "$packaged" bash -c "
    set -e
    apt-get update -q >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/${deb##*/} >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; exit 1; }
    dpkg-query -W -f='\${Package} \${Version} \${db:Status-Status}\n' kargomer
    mkdir -m 700 /tmp/runtime
    status=0
    cd / && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime timeout 2 kargomer || status=\$?
    [ \$status -eq 124 ] || { echo \"kargomer ended within 2 s with exit status \$status\"; exit 1; }
    echo 'kargomer still running after 2 s'
  " || fail "the package built here does not install or start on Debian 13"
  echo "check-debian13: ${deb##*/} installed and started on Debian 13 in $((SECONDS - start)) s"
}

# The whole check on Debian 13, with the archive $1.
check_debian13() {
  local mirror="$1" deb
  # The Debian 12 package, or whichever release this is, built here.
  ./package.sh >"$work/package.log" 2>&1 || { cat "$work/package.log"; fail "./package.sh failed here"; }
  deb="$PWD/$(ls kargomer_*.deb)"

  make_roots "$work" "$mirror" "$debian13" root-project root-package
  project_checks "$work/root-project"
  clang_14_checks "$work/root-project" "$work"
  install_package "$work/root-project" "$work/root-package" "$deb"
}

# The command $3... in a clean clone of the committed project, in a fresh
# root of Debian's suite $2 from the archive $1.
command_in_root() {
  local mirror="$1" suite="$2" start
  shift 2
  make_roots "$work" "$mirror" "$suite" root
  clone_project "$work/root"
  echo "== $suite: $*"
  start=$SECONDS
  in_root "$work/root" bash -c "cd $clone && $(printf '%q ' "$@")" || fail "$* failed in a fresh $suite root"
  echo "check-debian13: $* passed in a fresh $suite root in $((SECONDS - start)) s"
}

main() {
  [ "$#" -ne 1 ] || usage
  # debootstrap, chroot and mount need root.
  [ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=CI bash "$PWD/scripts/check-debian13.sh" "$@"
  ensure_packages "${KARGOMER_DEBIAN13_CHECK_PACKAGES[@]}"
  local mirror
  mirror="$(host_mirror)"

  work="$(mktemp -d -t kargomer-debian13.XXXXXX)"
  trap 'cleanup "$work"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  if [ "$#" -eq 0 ]; then
    check_debian13 "$mirror"
  else
    command_in_root "$mirror" "$@"
  fi
  echo "check-debian13: passed in ${SECONDS} s"
}

main "$@"
