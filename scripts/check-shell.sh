#!/usr/bin/env bash
# Runs shellcheck over every shell script of the project: each file that
# ends in .sh or starts a shell on its first line (as .ci/run does), tracked
# or new and not ignored. What a script sources is read with it. Any
# finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

# A first line that runs a file with sh or bash.
readonly shell_line='^#!.*[/[:space:]](ba)?sh([[:space:]]|$)'

# Prints the shell scripts among the files under git in the folder $1, each
# followed by a NUL.
shell_scripts() {
  local folder="$1" file first
  git -C "$folder" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      [ -f "$folder/$file" ] || continue
      first=
      IFS= read -r first <"$folder/$file" || true
      if [[ "$file" == *.sh || "$first" =~ $shell_line ]]; then printf '%s\0' "$file"; fi
    done
}

main() {
  ensure_packages "${KARGOMER_SHELL_CHECK_PACKAGES[@]}"
  local scripts
  mapfile -d '' -t scripts < <(shell_scripts .)
  [ "${#scripts[@]}" -gt 0 ] || { echo "check-shell: found no shell scripts" >&2; exit 1; }
  echo "shellcheck: ${scripts[*]}"
  # Sourced paths are the project's, from its top folder.
  shellcheck --external-sources "${scripts[@]}"
}

main "$@"
