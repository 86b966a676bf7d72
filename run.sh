#!/usr/bin/env bash
# Installs what is missing, builds, and opens the Kargomer window.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/build.sh

ensure_packages "${KARGOMER_BUILD_PACKAGES[@]}"
build_project

if [ -x build/app/kargomer ]; then
  exec build/app/kargomer "$@"
fi
echo "The calculation core is built; the window is not part of this build yet."
