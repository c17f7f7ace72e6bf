#!/usr/bin/env bash
# Builds the browser version and plays it in the system's headless chromium (tests/web/play.mjs),
# then duels a desktop bot through local servers from it (tests/web/duel.mjs, with the desktop
# build's programs in build/bin). Screenshots land in build-web/shots/. Installs chromium and the
# DevTools client when missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! command -v chromium >/dev/null; then
  SUDO=""; if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends chromium
fi
./scripts/build-web.sh
# The duel's desktop side: the servers (the game server with a verifier beside it) and the bot.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVO_BENCH=ON >/dev/null
ninja -C build dravo dravo-gameserver dravo-verifier dravo-matchmaker dravo-rooms dravo-prefs
[ -d tests/web/node_modules/puppeteer-core ] || (cd tests/web && npm ci --no-audit --no-fund)
node tests/web/play.mjs build-web/page build-web/shots
node tests/web/duel.mjs build-web/page build-web/shots build/bin
