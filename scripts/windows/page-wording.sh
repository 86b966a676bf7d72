# shellcheck shell=bash
# Sourced by scripts/check-windows.sh: the Russian of the setup's and the
# uninstaller's pages, and the finish page's icon, as drive-pages.sh logged
# them with tests/setup/page_texts.cpp: each text a page shows, once, as
# "CLASS<TAB>TEXT" (the list of the progress page's details as
# "item<TAB>TEXT", an icon's background as "icon<TAB>on ..."), with a line
# "page" before each page and "shown" once all it shows at first is read. The pages are those of the setup or the
# uninstaller (named so) in a prefix.

# shellcheck source=scripts/windows/run-facts.sh
[ -n "${run:-}" ] || source scripts/windows/run-facts.sh

# The texts of the pages of $2 in the prefix $1, one a line, without the
# accelerators' & and the spaces at their ends.
page_texts() {
  grep -vx -e page -e shown "$(pages_log "$1" "$2")" | cut -f2- | sed -e 's/&//g' -e 's/ *$//'
}

# Every mention of the program's name on the pages of $2 in the prefix $1
# stands where Russian needs no ending: in guillemets after «программа», in
# any case of that word, or alone in the branding "NAME VERSION". A file
# name, after a backslash, is no wording.
name_undeclined() {
  local mentions wrong
  mentions="$(page_texts "$1" "$2" | grep -vxF "$name $KARGOMER_VERSION" | grep -oE "[^ ]* ?[^ ]*${name}[^ ]*" || true)"
  [ -n "$mentions" ] || fail "no page names $name"
  wrong="$(grep -vE "^[Пп]рограмм[аыу] «$name»([^[:alpha:]].*)?$" <<<"$mentions" | grep -vF "\\$name" || true)"
  [ -z "$wrong" ] || fail "the name where Russian declines it: ${wrong//$'\n'/; }"
  note "$(wc -l <<<"$mentions") mentions, each «$name» after «программа»"
}

# The pages of $2 in the prefix $1 say each of its sentences, in the case
# each needs.
says_sentences() {
  local texts sentence missing=() sentences
  case "$2" in
    setup) sentences=("${setup_sentences[@]}") ;;
    uninstaller) sentences=("${uninstaller_sentences[@]}") ;;
    *) fail "no pages of '$2'" ;;
  esac
  # (Read whole first: grep -q leaves a pipe early, a failure under pipefail.)
  texts="$(page_texts "$1" "$2")"
  for sentence in "${sentences[@]}"; do
    grep -qF "$sentence" <<<"$texts" || missing+=("«$sentence»")
  done
  [ "${#missing[@]}" = 0 ] || fail "no page says ${missing[*]}"
  note "${#sentences[@]} sentences, all said"
}

# A size of $1 KB as NSIS writes it on its pages in Russian.
nsis_size_text() {
  local kb="$1"
  if ((kb < 1024)); then
    echo "$kb.0 Кбайт"
  else
    echo "$((kb >> 10)).$((((kb * 10) >> 10) % 10)) Мбайт"
  fi
}

# The setup's folder page in the prefix $1 states as needed the size that
# the entry in Settings -> Apps gives.
stated_size() {
  local stated entry estimated
  stated="$(page_texts "$1" setup | sed -n 's/^Требуется на диске: //p' | sort -u)"
  [ -n "$stated" ] || fail "no page states the space needed"
  entry="$(exported_entry "$1")"
  estimated="$(estimated_size "$entry")"
  [ "$stated" = "$(nsis_size_text "$estimated")" ] ||
    fail "the folder page states ${stated//$'\n'/ and } needed, the entry $estimated KB"
  note "$stated, as the entry gives"
}

# The setup's progress page in the prefix $1, over an installed version,
# says in words that it takes that version away, and shows no command line
# of its uninstaller.
upgrade_in_words() {
  local texts commands
  texts="$(page_texts "$1" setup)"
  grep -qF "Удаление установленной версии из $install_dir" <<<"$texts" ||
    fail "the progress page does not say that it takes away the version in $install_dir"
  commands="$(grep -F -e '_?=' -e ' /S' <<<"$texts" || true)"
  [ -z "$commands" ] || fail "the progress page shows a command: ${commands//$'\n'/; }"
}

# The setup's finish page, its last, in the prefix $1 shows the program's
# icon on the page's own background: the last of its icon's looks, as the
# screen showed them.
icon_on_the_page() {
  local seen
  seen="$(awk -F '\t' '$0 == "page" { seen = "" } $1 == "icon" { seen = $2 } END { print seen }' \
    "$(pages_log "$1" setup)")"
  [ -n "$seen" ] || fail "the finish page shows no icon"
  [ "$seen" = "on the page's background" ] || fail "the finish page's icon stands $seen"
  note "the icon $seen"
}
