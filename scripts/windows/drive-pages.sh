# shellcheck shell=bash
# Sourced by scripts/check-windows.sh: the setup and the uninstaller run
# through their pages as a user runs them, pressing Enter on each, while
# tests/setup/page_texts.cpp logs what each page shows (page-wording.sh
# reads the logs).

# shellcheck source=scripts/windows/run-facts.sh
[ -n "${run:-}" ] || source scripts/windows/run-facts.sh

# The log of the pages of the setup or the uninstaller ($2) in the prefix
# $1.
pages_log() {
  echo "$(scratch_of "$1")/$2-pages.log"
}
# The log $1 has read its page $2 (counted from 1); else how many it has.
has_page() {
  local shown
  shown="$(grep -cx shown "$1" || true)"
  [ "$shown" -ge "$2" ] || { echo "$shown pages shown" && return 1; }
}
# Waits until the log $1 has read its page $2, named $3.
await_page() {
  wait_until "$setup_timeout_s" "the $3 page" has_page "$1" "$2"
}
# The setup has installed the program in the prefix $1, its entry complete;
# else what is missing.
has_installed() {
  local entry
  entry="$(scratch_of "$1")/installed.reg"
  [ -f "$(unix_path "$1" "$install_dir\\$uninstaller")" ] || { echo "no $uninstaller yet" && return 1; }
  export_key "$1" "$uninstall_key" "$entry" || { echo "no uninstall entry yet" && return 1; }
  [ -n "$(entry_value "$entry" EstimatedSize)" ] || { echo "no EstimatedSize in the entry yet" && return 1; }
}

# Runs the setup in the prefix $1 as a user would, pressing Enter on each
# of its pages: the licence, the folder, and, once the program is
# installed, the finish page, whose ticked «Запустить программу
# «Каргомер»» starts it. With KARGOMER_WINDOWS_SCREENSHOT=PATH, saves the
# finish page as PATH.finish-page.png.
install_through_the_pages() {
  local prefix="$1" log window
  log="$(pages_log "$prefix" setup)"
  # A setup left waiting on a page when this check fails is ended with the
  # prefix's programs, the pages' reader with them.
  # shellcheck disable=SC2064 # the prefix is known now
  trap "end_wine '$(prefix_folder "$prefix")'" EXIT
  # The pages' reader ends once the window is gone.
  wine_run "$prefix" "$page_texts" "$setup_title" "$setup_timeout_s" >"$log" &
  local reader=$!
  wine_run "$prefix" "$(the_setup)" &
  local setup_pid=$!
  window="$(await_window "$setup_title")"
  await_page "$log" 1 licence
  press_enter "$window" licence
  await_page "$log" 2 folder
  press_enter "$window" folder
  wait_until "$setup_timeout_s" "the setup to install the program" has_installed "$prefix"
  # After the progress page, the finish page.
  await_page "$log" 4 finish
  if [ -n "${KARGOMER_WINDOWS_SCREENSHOT:-}" ]; then
    import -window "$window" "$KARGOMER_WINDOWS_SCREENSHOT.finish-page.png"
  fi
  nothing_started "$prefix" "the pages up to the finish page"
  press_enter "$window" finish
  close_program "$prefix"
  wait "$setup_pid" || fail "the setup through its pages ended with status $?"
  wait "$reader" || fail "the pages' reader found no window titled $setup_title"
  trap - EXIT
}

# Uninstalls from the prefix $1 as Settings -> Apps does, by the entry's
# UninstallString, pressing Enter on the uninstaller's pages: the one that
# asks, and the last, once the program is gone. Finds nothing left.
uninstall_through_the_pages() {
  local prefix="$1" log entry command window
  log="$(pages_log "$prefix" uninstaller)"
  entry="$(exported_entry "$prefix")"
  command="$(entry_text "$entry" UninstallString)"
  [[ "$command" =~ ^\"(.*)\"$ ]] || fail "UninstallString is '$command'"
  # shellcheck disable=SC2064 # the prefix is known now
  trap "end_wine '$(prefix_folder "$prefix")'" EXIT
  wine_run "$prefix" "$page_texts" "$uninstaller_title" "$setup_timeout_s" >"$log" &
  local reader=$!
  # It returns at once, and its copy in Temp shows the pages.
  wine_run "$prefix" "${BASH_REMATCH[1]}" || fail "$command ended with status $?"
  window="$(await_window "$uninstaller_title")"
  await_page "$log" 1 confirmation
  press_enter "$window" confirmation
  await_uninstalled "$prefix"
  await_page "$log" 2 progress
  press_enter "$window" progress
  wait "$reader" || fail "the pages' reader found no window titled $uninstaller_title"
  trap - EXIT
  left_as_before "$prefix"
}
