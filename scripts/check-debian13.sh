#!/usr/bin/env bash
# The project on a fresh Debian 13, as a new user meets it. debootstrap
# makes a minimal root from the Debian archive that apt uses here; in one
# copy of it a clean clone of the committed project runs ./test.sh, then
# ./package.sh and scripts/check-package.sh, then builds the web edition
# with Debian 13's emscripten and runs its suites under node. In another,
# untouched copy, apt
# installs the package built here and the program starts on Qt's offscreen
# platform.
#
# /proc, /sys and /dev are mounted into a root only while a command runs
# there. On every exit, an interrupt included, the script stops the
# processes it started in the roots, unmounts, and removes the roots.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

readonly suite=trixie
readonly clone=/root/kargomer
readonly root_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

fail() {
  echo "check-debian13: FAILED: $*" >&2
  exit 1
}

# debootstrap, chroot and mount need root.
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=CI bash "$PWD/scripts/check-debian13.sh" "$@"

ensure_packages "${KARGOMER_DEBIAN13_CHECK_PACKAGES[@]}"

# The main archive of this system's release, as apt's sources name it
# ($(SITE) is apt's field, not the shell's).
# shellcheck disable=SC1091
. /etc/os-release
# shellcheck disable=SC2016
mirror="$(apt-get indextargets --format '$(SITE)' "Codename: ${VERSION_CODENAME:-}" | head -n 1)"
[ -n "$mirror" ] || fail "apt's sources name no archive for '${VERSION_CODENAME:-}' to take Debian 13 from"

work="$(mktemp -d -t kargomer-debian13.XXXXXX)"
running=

# Pids of the processes whose root is one of this script's roots: only
# this script enters them.
processes_in_roots() {
  local link pid
  for link in /proc/[0-9]*/root; do
    pid="${link#/proc/}"
    pid="${pid%/root}"
    [[ "$(readlink "$link" 2>/dev/null)" == "$work"/* ]] && echo "$pid"
  done
  return 0
}

stop_processes() {
  # The command's own session first, then whatever else runs in a root.
  if [ -n "$running" ]; then kill -TERM -- "-$running" 2>/dev/null || true; fi
  # Two seconds to end, then they are killed.
  local pids signal=TERM round
  for round in $(seq 50); do
    pids="$(processes_in_roots)"
    [ -z "$pids" ] && return 0
    [ "$round" -gt 20 ] && signal=KILL
    # shellcheck disable=SC2086  # one pid a word
    kill -"$signal" $pids 2>/dev/null || true
    sleep 0.1
  done
}

mounts_under_work() {
  findmnt -rn -o TARGET | grep -F "$work/" || true
}

unmount_root() {
  local root="$1" point
  for point in dev sys proc; do
    if mountpoint -q "$root/$point"; then
      umount -R "$root/$point" 2>/dev/null || umount -R -l "$root/$point" || true
    fi
  done
}

cleanup() {
  stop_processes || true
  local root
  for root in "$work"/*/; do
    [ -d "$root" ] && unmount_root "${root%/}"
  done
  # A root is removed only with nothing mounted in it: a bound /dev would
  # take the host's with it.
  local left
  left="$(mounts_under_work)"
  if [ -n "$left" ]; then
    echo "check-debian13: still mounted, $work is left: $left" >&2
    return
  fi
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a command in a session of its own, so that it can be stopped as one,
# and in the background, so that a signal to this script is handled at once.
run_stoppable() {
  local status=0
  setsid --wait "$@" </dev/null &
  running=$!
  wait "$running" || status=$?
  running=
  stop_processes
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

# The Debian 12 package, or whichever release this is, built here.
./package.sh >"$work/package.log" 2>&1 || { cat "$work/package.log"; fail "./package.sh failed here"; }
deb="$(ls kargomer_*.deb)"

echo "== debootstrap --variant=minbase $suite, from $mirror"
start=$SECONDS
run_stoppable debootstrap --variant=minbase "$suite" "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { cat "$work/debootstrap.log"; fail "debootstrap could not make a $suite root"; }
# Nothing installed into a root starts a service.
printf '#!/bin/sh\nexit 101\n' >"$work/base/usr/sbin/policy-rc.d"
chmod 755 "$work/base/usr/sbin/policy-rc.d"
for root in root-project root-package; do
  cp -a "$work/base" "$work/$root"
done
echo "($((SECONDS - start)) s)"

echo "== Debian 13: ./test.sh in a clean clone"
project="$work/root-project"
# Root clones here even a folder that is someone else's.
git -c safe.directory="$PWD" clone --quiet --no-hardlinks "$PWD" "$project$clone"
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

echo "== Debian 13: the checks that take clang 14's verdicts stop at once"
for check in check-format check-tidy check-fuzz; do
  status=0
  in_root "$project" bash -c "cd $clone && scripts/$check.sh" >"$work/$check.log" 2>&1 || status=$?
  if ! { [ "$status" -ne 0 ] && [ "$(wc -l <"$work/$check.log")" -eq 1 ] &&
    grep -q 'needs Debian 12' "$work/$check.log"; }; then
    cat "$work/$check.log"
    fail "scripts/$check.sh on Debian 13 does not stop with one line naming Debian 12"
  fi
  cat "$work/$check.log"
done

echo "== Debian 13: apt-get install ./$deb (built on Debian ${VERSION_ID:-?}), and the program starts"
packaged="$work/root-package"
# What the first root downloaded, apt would download again.
cp "$project"/var/cache/apt/archives/*.deb "$packaged/var/cache/apt/archives/"
install -m 644 "$deb" "$packaged/tmp/$deb"
start=$SECONDS
in_root "$packaged" bash -c "
  set -e
  apt-get update -q >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/$deb >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; exit 1; }
  dpkg-query -W -f='\${Package} \${Version} \${db:Status-Status}\n' kargomer
  mkdir -m 700 /tmp/runtime
  status=0
  cd / && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime timeout 2 kargomer || status=\$?
  [ \$status -eq 124 ] || { echo \"kargomer ended within 2 s with exit status \$status\"; exit 1; }
  echo 'kargomer still running after 2 s'
" || fail "the package built here does not install or start on Debian 13"
echo "check-debian13: $deb installed and started on Debian 13 in $((SECONDS - start)) s"

echo "check-debian13: passed in ${SECONDS} s"
