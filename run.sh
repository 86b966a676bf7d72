#!/usr/bin/env bash
# Installs what is missing, builds, and opens the Kargomer window.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/build.sh

ensure_packages "${KARGOMER_BUILD_PACKAGES[@]}"
build_project

exec build/app/kargomer
