#!/usr/bin/env bash
# The Windows program, x64 and x86: cross-builds each and runs its suites
# under Wine (x86 under 32-bit Wine), checks that each exe imports only what
# Windows 7 has and stays small, makes the packages with ./package.sh
# windows and checks both zips. Then installs the one setup silently in a
# 64-bit and in a 32-bit Wine prefix: in the 64-bit one over the released
# 1.0.0, which its own 64-bit setup installs first; in the 32-bit one over
# an older version of this setup, after it has refused an older Windows.
# Over it once more, starting nothing; then starts the program from its
# shortcut, and uninstalls silently, which must leave the prefix as it was.
# In the 64-bit prefix the setup also runs through its pages as a user runs
# it, over an installed version, and its finish page starts the program;
# then the uninstaller runs through its pages, whose Russian is checked too.
#
# Each line below is a named check, reported as scripts/checks.sh has it
# ("ok N - NAME", or "not ok N - NAME" with what it found). A check names
# the prerequisites it needs and those it provides: a failed one ends only
# itself, and the checks that need what it would have provided say so and
# do not run. The two prefixes, each with its own X server, run side by
# side, their suites included; each one's checks are reported whole, the
# 64-bit one's first, so a fault in one hides nothing in the other. The
# run closes with "windows: N passed, N failed" and fails when any did.
# The subjects are in scripts/windows/.
#
# With KARGOMER_WINDOWS_SCREENSHOT=PATH, the screen with each started
# program's window is saved as PATH.<prefix>.png, and the finish page as
# PATH.finish-page.png, to look at.
#
# On exit the script ends the Wine servers of its prefixes and its X
# servers, and nothing else, and removes its folder.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/facts.sh
source scripts/checks.sh
source scripts/windows/run-facts.sh

# What the builds, the suites and the packages of both programs need and
# provide.
builds_and_packages() {
  run_check "Xvfb: a display for win64" provides display-win64 -- await_display win64
  run_check "Xvfb: a display for win32" provides display-win32 -- await_display win32
  # x86 first: the x64 build's setup carries its program.
  run_check "windows-x86: configured and built" provides built-win32 -- build_for win32
  run_check "windows: configured and built" provides built-win64 -- build_for win64
  run_check "./package.sh windows: the two zips and the setup" needs built-win32 built-win64 provides packages -- \
    package_windows
}

# The zip of the processor $1, unpacked for the prefix that runs it.
zip_checks() {
  run_check "$1 zip: $exe, README.txt and $notices" needs packages provides "zip-$1" -- unpack_zip "$1"
  run_check "$1 zip: README.txt in UTF-8 with BOM and CRLF, the licence at its end" needs "zip-$1" -- check_readme "$1"
  run_check "$1 zip: $exe, a GUI program that Windows 7 starts, under $max_exe_bytes bytes" needs "zip-$1" -- \
    check_exe "$1"
}

# The round trip in the prefix $1, from its untouched state back to it:
# the setup of its earlier version silently, this one over it and over
# itself, the program from its shortcut, and the uninstaller.
round_trip() {
  local prefix="$1" earlier
  earlier="$(earlier_version "$prefix")"
  run_check "$prefix: the setup of $earlier, installed silently" \
    needs "$prefix-untouched" "$prefix-earlier-setup" provides "$prefix-earlier" -- \
    install_silently "$prefix" "$(earlier_setup "$prefix")" "$earlier"
  run_check "$prefix: the setup /S over $earlier, starting nothing" \
    needs "$prefix-earlier" provides "$prefix-installed" -- install_silently "$prefix" "$(the_setup)" "$KARGOMER_VERSION"
  run_check "$prefix: the setup /S again, over itself, starting nothing" \
    needs "$prefix-installed" provides "$prefix-reinstalled" -- \
    install_silently "$prefix" "$(the_setup)" "$KARGOMER_VERSION"
  run_check "$prefix: the program from its shortcut, its window closed with Alt+F4" \
    needs "$prefix-reinstalled" provides "$prefix-started" -- start_from_shortcut "$prefix"
  run_check "$prefix: the uninstaller, silently, leaving the prefix as it was" \
    needs "$prefix-started" provides "$prefix-untouched" -- uninstall_silently "$prefix"
}

# 64-bit Windows: the x64 program's suites; the setup over the released
# version; then through its pages, over an installed version.
win64_checks() {
  use_display win64
  run_check "windows: its suites under Wine" needs display-win64 built-win64 -- run_suites win64
  run_check "win64: the setup of $released_version, made from its release's script" \
    needs zip-x64 provides win64-earlier-setup -- make_released_setup
  run_check "win64: the prefix before the setup" needs display-win64 zip-x64 provides win64-untouched -- \
    prefix_before win64
  round_trip win64
  run_check "win64: the setup /S once more, for the pages to upgrade" needs win64-untouched provides win64-installed -- \
    install_silently win64 "$(the_setup)" "$KARGOMER_VERSION"
  run_check "win64: the setup through its pages; its finish page starts the program" \
    needs win64-installed provides win64-setup-pages -- install_through_the_pages win64
  run_check "win64: the setup's pages name «$name» where Russian needs no ending" needs win64-setup-pages -- \
    name_undeclined win64 setup
  run_check "win64: the setup's pages say the name in the case each sentence needs" needs win64-setup-pages -- \
    says_sentences win64 setup
  run_check "win64: the upgrade's progress page tells it in words, not in a command" needs win64-setup-pages -- \
    upgrade_in_words win64
  run_check "win64: the finish page's icon stands on the page's background" needs win64-setup-pages -- \
    icon_on_the_page win64
  run_check "win64: the folder page states the size that Settings -> Apps gives" needs win64-setup-pages -- \
    stated_size win64
  run_check "win64: what the setup through its pages installed" needs win64-setup-pages provides win64-installed -- \
    check_installed win64 "$KARGOMER_VERSION"
  run_check "win64: the uninstaller through its pages, leaving the prefix as it was" \
    needs win64-installed provides win64-uninstaller-pages win64-untouched -- uninstall_through_the_pages win64
  run_check "win64: the uninstaller's pages name «$name» where Russian needs no ending" \
    needs win64-uninstaller-pages -- name_undeclined win64 uninstaller
  run_check "win64: the uninstaller's pages say the name in the case each sentence needs" \
    needs win64-uninstaller-pages -- says_sentences win64 uninstaller
  end_wine "$(prefix_folder win64)"
}

# 32-bit Windows: the x86 program's suites; the setup over an older
# version, after it has refused Windows Vista.
win32_checks() {
  use_display win32
  run_check "windows-x86: its suites under Wine" needs display-win32 built-win32 -- run_suites win32
  run_check "win32: the setup of $older_version, made from this one's script" \
    needs packages provides win32-earlier-setup -- make_older_setup
  run_check "win32: the prefix before the setup" needs display-win32 zip-x86 provides win32-untouched -- \
    prefix_before win32
  run_check "win32: on Windows Vista, the setup refuses and installs nothing" \
    needs win32-untouched provides win32-untouched -- refused_on_vista win32
  round_trip win32
  end_wine "$(prefix_folder win32)"
}

# Ends what this script started and removes its folder.
cleanup() {
  stop_lanes
  end_all_wine
  stop_displays
  rm -rf "$run"
}

main() {
  ensure_windows_packages
  export WINEDEBUG=-all
  # Wine names files in the Unix locale's character set: the shortcut's
  # Cyrillic name needs UTF-8, and C.UTF-8 is there on every Debian.
  export LC_ALL=C.UTF-8
  trap cleanup EXIT
  begin_checks "$run/tally"
  start_display win64
  start_display win32

  builds_and_packages
  if have_prereq built-win64; then source_facts build-windows; fi
  readonly KARGOMER_VERSION="${KARGOMER_VERSION:-}" KARGOMER_PUBLISHER="${KARGOMER_PUBLISHER:-}" \
    KARGOMER_WINDOWS_BASELINE="${KARGOMER_WINDOWS_BASELINE:-}"
  run_check "the setup: a 32-bit program, for every Windows" needs packages -- check_setup
  zip_checks x64
  zip_checks x86
  run_side_by_side win64_checks win32_checks
  end_checks "$run/tally" windows
}

main "$@"
