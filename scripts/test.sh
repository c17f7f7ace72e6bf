#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: once in a normal build, the servers' package
# installed and purged, once under AddressSanitizer and UndefinedBehaviorSanitizer, the operator's
# console and the browser build in headless chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVO_BENCH=ON
ninja -C build
ctest --test-dir build --output-on-failure -j "$jobs"

# The servers' Debian package, installed on this machine, run as its units would, and purged.
DRAVO_JOBS="$jobs" tests/packages/run.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDRAVO_SANITIZE=ON -DDRAVO_BENCH=OFF
ninja -C build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The operator's console, used in headless chromium against the built game server.
tests/console/run.sh build

# The browser build, played by touch in headless chromium at a phone's viewport.
tests/web/run.sh
