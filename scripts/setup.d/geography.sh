#!/usr/bin/env bash
# Installs the pinned GeoNames npm packages that the geography table generator
# reads (scripts/geography/node_modules, git-ignored). Install scripts are not run.
# Nothing to do when node_modules was installed from the lock file as it is now.
set -euo pipefail
dir="$(cd "$(dirname "$0")/../geography" && pwd)"
stamp="$dir/node_modules/.installed-lock.json"
if [ -f "$stamp" ] && cmp -s "$stamp" "$dir/package-lock.json"; then
  exit 0
fi
if ! command -v npm >/dev/null; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq npm
fi
cd "$dir"
npm ci --ignore-scripts --no-audit --no-fund --no-update-notifier --loglevel=error
cp package-lock.json "$stamp"
