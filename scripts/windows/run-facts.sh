# shellcheck shell=bash
# Sourced by scripts/check-windows.sh: what is fixed for the whole run, and
# then the parts that use it, one subject each; a part sourced on its own
# sources this first. The run's own folder, made here, holds
# the tally, the Wine prefixes, the X servers' displays, the unpacked zips
# and the setups, and, for each prefix, the registry's exports and the
# pages' logs. The project's facts (KARGOMER_VERSION, KARGOMER_PUBLISHER,
# KARGOMER_WINDOWS_BASELINE) are read once the x64 build is configured.

run="$(mktemp -d)"
readonly run

# What the setup makes, as data/windows/kargomer.nsi.in names it, stated
# again so that a change there shows here. The program's name is also its
# window's title.
readonly name='Каргомер'
readonly install_dir='C:\Program Files\Kargomer'
readonly uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kargomer'
# Where a 32-bit program would go on 64-bit Windows, which this one must not.
readonly install_dir_x86_on_x64='C:\Program Files (x86)\Kargomer'
readonly uninstall_key_x86_on_x64='HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Kargomer'
readonly exe=kargomer.exe
readonly uninstaller=uninstall.exe
readonly notices=THIRD-PARTY-NOTICES.txt
readonly shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Каргомер.lnk'
# The setup's and the uninstaller's windows, as their captions begin.
readonly setup_title="Установка программы «$name»"
readonly uninstaller_title="Удаление программы «$name»"
# What their pages say where NSIS's Russian texts would decline the name
# or put it in the wrong case, as the setup script words it.
readonly setup_sentences=(
  "$setup_title"
  "Перед установкой программы «$name» ознакомьтесь с лицензионным соглашением."
  "Программа «$name» будет установлена в указанную папку."
  "Завершение работы мастера установки программы «$name»"
  "Запустить программу «$name»"
)
readonly uninstaller_sentences=(
  "$uninstaller_title"
  "Программа «$name» будет удалена из вашего компьютера."
)
# Reads what the pages of a setup's window show; a 32-bit program, as the
# setup is.
readonly page_texts=build-windows-x86/tests/setup/kargomer_page_texts.exe
# The released version whose 64-bit setup the new one replaces: the commit
# of its release, from which its setup script is taken.
readonly released_version=1.0.0
readonly released_commit=c105b80f9368e0689b8923835544925b3dd7d840
# An installed version that the newer one replaces: older than any release.
readonly older_version=0.0.0
# What the setup says when Windows is too old: ERROR_OLD_WIN_VERSION.
readonly old_windows_status=1150
readonly max_exe_bytes=2500000

# Times in seconds of real time: for an X server to name its display, for
# a started program's window to show, for a program to end once asked, for
# a setup's page or its work, for an uninstaller's work, and how long after
# a setup that starts nothing no program of it may show up (Wine starts one
# in a second or two).
readonly display_timeout_s=10
readonly window_timeout_s=20
readonly end_timeout_s=10
readonly setup_timeout_s=60
readonly uninstall_timeout_s=30
readonly nothing_started_s=5

# The Wine prefixes are made under the run's folder from this name, by
# scripts/wine-run.sh (from KARGOMER_WINEPREFIX) for the suites and the
# round trips alike.
readonly wine_stem="$run/wine"

# The one setup, for every Windows, as ./package.sh windows makes it here.
the_setup() {
  echo "kargomer-$KARGOMER_VERSION-setup.exe"
}
# The zip of the processor $1 (x64 or x86).
zip_of() {
  echo "kargomer-$KARGOMER_VERSION-windows-$1.zip"
}

# shellcheck source=scripts/windows/wine.sh
source scripts/windows/wine.sh
# shellcheck source=scripts/windows/x11.sh
source scripts/windows/x11.sh
# shellcheck source=scripts/windows/build.sh
source scripts/windows/build.sh
# shellcheck source=scripts/windows/artifacts.sh
source scripts/windows/artifacts.sh
# shellcheck source=scripts/windows/setups.sh
source scripts/windows/setups.sh
# shellcheck source=scripts/windows/registry.sh
source scripts/windows/registry.sh
# shellcheck source=scripts/windows/round-trip.sh
source scripts/windows/round-trip.sh
# shellcheck source=scripts/windows/drive-pages.sh
source scripts/windows/drive-pages.sh
# shellcheck source=scripts/windows/page-wording.sh
source scripts/windows/page-wording.sh
