#!/usr/bin/env bash
# Drives the operator's console in the system's headless chromium (tests/console/console.mjs)
# against the built game server. Screenshots land in BUILD_DIR/console-shots/. Installs chromium
# and the DevTools client when missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
if ! command -v chromium >/dev/null; then
  SUDO=""; if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends chromium
fi
[ -d tests/console/node_modules/puppeteer-core ] || (cd tests/console && npm ci --no-audit --no-fund)
node tests/console/console.mjs "$build/bin" "$build/console-shots"
