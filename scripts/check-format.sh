#!/usr/bin/env bash
# Fails when one of the project's own .h or .cpp files is not formatted as
# clang-format-14 formats it with .clang-format. `clang-format-14 -i FILE`
# mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

require_clang_14_debian
ensure_packages git clang-format-14
# Tracked files and new ones not ignored; build trees are ignored.
git ls-files -z --cached --others --exclude-standard -- '*.h' '*.cpp' |
  while IFS= read -r -d '' file; do
    if [ -f "$file" ]; then printf '%s\0' "$file"; fi
  done |
  xargs -0 --no-run-if-empty clang-format-14 --dry-run -Werror
