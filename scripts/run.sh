#!/usr/bin/env bash
# Sets everything up, builds, and runs the game against a game server of its own on 127.0.0.1
# (its SQLite file and log in the data directory), which stops when the game ends. With
# DRAVO_SERVER set the game talks to that server instead. Extra arguments go to the game
# (for example: --headless --seconds 10 --dump /tmp/dump.json).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVO_BENCH=ON >/dev/null
ninja -C build dravo dravo-gameserver

if [ -z "${DRAVO_SERVER:-}" ]; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/dravo"
  mkdir -p "$data"
  port="${DRAVO_LOCAL_PORT:-8080}"
  ./build/bin/dravo-gameserver --listen "127.0.0.1:$port" --db "sqlite:$data/gameserver.sqlite" \
    >>"$data/gameserver.log" 2>&1 &
  server=$!
  trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
    if ! kill -0 "$server" 2>/dev/null; then
      echo "run: the game server did not start (see $data/gameserver.log); playing offline" >&2
      break
    fi
    sleep 0.1
  done
  export DRAVO_SERVER="http://127.0.0.1:$port"
fi
./build/bin/dravo "$@"
