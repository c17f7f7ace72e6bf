#!/usr/bin/env bash
# Builds the game for the browser into build-web/: build-web/page/ holds the page (index.html),
# its script, the wasm and the packed assets, ready to serve (./scripts/run.sh --web).
#   DRAVO_WEB_JOBS   parallel compile jobs (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=${DRAVO_WEB_JOBS:-4}
PREFIX=$(./scripts/build-web-deps.sh | tail -n 1)
export EM_NODE_JS=$(dirname "$PREFIX")/bin/node  # made by build-web-deps.sh
# Only the web libraries: never the machine's own.
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig PKG_CONFIG_PATH=

mkdir -p build-web
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" "${launcher[@]}" >build-web/configure.log 2>&1 ||
  { tail -n 40 build-web/configure.log; exit 1; }
ninja -C build-web -j "$JOBS" dravo
echo "build-web: $(pwd)/build-web/page/index.html"
