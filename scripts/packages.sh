# shellcheck shell=bash
# Sourced by the project's scripts: installs the Debian packages they need.
# Does nothing when all are present; uses sudo when not run as root.
# The lists are for those scripts, so none is used here.
# shellcheck disable=SC2034

# Build and test dependencies shared by run.sh and test.sh.
KARGOMER_BUILD_PACKAGES=(
  g++ cmake ninja-build
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins
  pkg-config libxcb1-dev  # the start-up benchmark's window timer
  fonts-liberation2  # the window's stand-in font, see ui/qt/fonts.h
  librsvg2-bin  # renders the icon's PNGs from its SVG, see data/
)

# What package.sh needs beyond the build: CPack's DEB generator finds the
# libraries' packages with dpkg-shlibdeps, and the binaries with file.
KARGOMER_PACKAGE_PACKAGES=(dpkg-dev file)

# What scripts/check-package.sh needs beyond that: Debian's package checker
# and the two validators, an X server to look at the installed program's
# window, and man to find its manual page.
KARGOMER_PACKAGE_CHECK_PACKAGES=(lintian desktop-file-utils appstream xvfb xauth x11-utils man-db)

# What the fuzz, tidy and format checks (scripts/check-*.sh) need beyond the
# build: clang with libFuzzer and its sanitizer runtimes, llvm-symbolizer for
# readable reports, clang-tidy and clang-format.
KARGOMER_CHECK_PACKAGES=(clang-14 libclang-rt-14-dev llvm-14 clang-tidy-14 clang-format-14)

# What scripts/check-shell.sh needs: shellcheck, and git to list the files.
KARGOMER_SHELL_CHECK_PACKAGES=(git shellcheck)

# Where the packages of Debian's releases differ for these scripts: those
# checks keep clang 14's verdicts (clang-format 19 formats some lines
# otherwise), and only Debian 12 has clang 14; Debian 13 has clang 19. On
# any other Debian they stop at once with one line, not with apt's "Unable
# to locate package"; other Debian-based systems may have clang 14 in apt.
require_clang_14_debian() {
  local ID='' VERSION_ID='' PRETTY_NAME=''
  # shellcheck disable=SC1091
  [ -r /etc/os-release ] && source /etc/os-release
  if [ "$ID" = debian ] && [ "$VERSION_ID" != 12 ]; then
    echo "$(basename "$0" .sh): needs Debian 12 (bookworm), the Debian with clang 14; this is ${PRETTY_NAME:-another Debian}" >&2
    exit 1
  fi
}

# What ./package.sh windows needs: the mingw-w64 cross compilers for x64 and
# x86 (with their binutils: windres, strip, objdump), GoogleTest's sources
# to cross-build the suites, rsvg-convert and icotool for the icon, NSIS for
# the setup and zip for the archives.
KARGOMER_WINDOWS_BUILD_PACKAGES=(
  cmake ninja-build g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest
  librsvg2-bin icoutils nsis zip
)

# What scripts/check-windows.sh needs beyond that: Wine for 64- and 32-bit
# programs (wine32 is an i386 package) with the fonts that Windows has
# (fonts-wine, which scripts/wine-run.sh puts into each prefix), an X
# server for the windows, xwininfo and xdotool to find and close the
# installed program's window, and unzip.
KARGOMER_WINDOWS_PACKAGES=(
  "${KARGOMER_WINDOWS_BUILD_PACKAGES[@]}"
  wine wine64 wine32:i386 fonts-wine xvfb x11-utils xdotool unzip
)

# Installs what the Windows checks need. Debian has wine32 only for the i386
# architecture, which a machine must be told to take first; ensure_packages
# then reads the package lists anew, since wine32 is missing.
ensure_windows_packages() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Adding the i386 architecture, for wine32"
    "${sudo[@]}" dpkg --add-architecture i386
  fi
  ensure_packages "${KARGOMER_WINDOWS_PACKAGES[@]}"
}

# What ./package.sh web needs: Debian's emscripten (it brings clang, lld,
# binaryen, node and node's acorn parser; NodeSource's nodejs, where it is
# installed, stands in for Debian's), GoogleTest's sources for the suites
# under node, rsvg-convert for the icons, pngquant and zopflipng (zopfli)
# to make the site's small and zip for the site's archive.
KARGOMER_WEB_BUILD_PACKAGES=(cmake ninja-build emscripten googletest librsvg2-bin pngquant zopfli zip)

# What scripts/check-web.sh needs to drive the web edition in three
# browsers: Chromium and Firefox through puppeteer-core from npm (node 18 or
# newer brings npm; Debian's nodejs has it in a package of its own, see
# ensure_npm), WebKitGTK through its WebDriver and Selenium under Xvfb,
# localedef's sources for the Russian locale that WebKit reads from LANG,
# and the two faces of Linux that the page stands in for its designed one,
# so that the checks try both metal names in each.
KARGOMER_WEB_CHECK_PACKAGES=(
  chromium firefox-esr webkit2gtk-driver python3-selenium xvfb locales nodejs unzip
  fonts-liberation2 fonts-dejavu-core
)

# NodeSource's nodejs carries npm; Debian's does not, and Debian's npm
# conflicts with NodeSource's, so it comes only where no npm is found.
ensure_npm() {
  command -v npm >/dev/null || ensure_packages npm
}

# What scripts/check-screen-reader.sh needs: Orca, with speech-dispatcher,
# espeak-ng, and libao (in the audio plugins) for a null sound device; the
# accessibility bus and pyatspi to read the boxes as Orca does; a D-Bus
# session, an X server and xdotool for the keys; Firefox ESR for the page.
KARGOMER_SCREEN_READER_CHECK_PACKAGES=(
  orca speech-dispatcher speech-dispatcher-espeak-ng speech-dispatcher-audio-plugins espeak-ng
  at-spi2-core python3-pyatspi dbus-daemon xvfb xdotool firefox-esr
)

# What scripts/check-debian13.sh needs here: it makes the root with
# debootstrap and clones the project into it with git.
KARGOMER_DEBIAN13_CHECK_PACKAGES=(debootstrap git)

# What scripts/check-reproducible.sh needs beyond the builds: git to list
# the sources it copies, the Russian locale's sources and a time zone for
# the second build, and diffoscope with what it reads these files by (the
# Debian package's fields, zips, hex dumps; binutils comes with g++).
KARGOMER_REPRODUCIBLE_CHECK_PACKAGES=(git locales tzdata diffoscope-minimal python3-debian unzip xxd)

# Installs, one apt run at a time, what the package checks need, so that
# they may then run side by side (.ci/run).
ensure_package_check_packages() {
  ensure_windows_packages
  ensure_packages "${KARGOMER_DEBIAN13_CHECK_PACKAGES[@]}" "${KARGOMER_WEB_BUILD_PACKAGES[@]}" \
    "${KARGOMER_WEB_CHECK_PACKAGES[@]}" "${KARGOMER_REPRODUCIBLE_CHECK_PACKAGES[@]}" \
    "${KARGOMER_SCREEN_READER_CHECK_PACKAGES[@]}"
  ensure_npm
}

ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed; then
      missing+=("$package")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] && return 0

  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
