#!/usr/bin/env bash
# Sets everything up, builds, and runs the game. Extra arguments go to the game
# (for example: --headless --seconds 10 --dump /tmp/dump.json).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVO_BENCH=ON >/dev/null
ninja -C build dravo
exec ./build/bin/dravo "$@"
