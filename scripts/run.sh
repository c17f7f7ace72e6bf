#!/usr/bin/env bash
# Sets everything up, builds, and runs the game against servers of its own on 127.0.0.1: the
# game server (its SQLite file and log in the data directory), the room service beside it
# (sharing two secrets made fresh for the run) and the matchmaking server on UDP port 1946,
# where the game looks for it (their logs beside the game server's; the three share a third
# fresh secret, the key of the matchmaker's pairings). All stop when the game ends, and a
# SIGTERM or Ctrl-C to this script closes the game too. With DRAVO_SERVER set the game talks to that game server instead (and no room service
# starts); with DRAVO_NO_MATCHMAKER=1 no matchmaker starts. Extra arguments go to the game (for
# example: --headless --seconds 10 --dump /tmp/dump.json).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVO_BENCH=ON >/dev/null
ninja -C build dravo dravo-gameserver dravo-matchmaker dravo-rooms dravo-prefs

data="${XDG_DATA_HOME:-$HOME/.local/share}/dravo"
mkdir -p "$data"
started=()
stop_servers() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_servers EXIT

if [ -z "${DRAVO_SERVER:-}" ]; then
  port="${DRAVO_LOCAL_PORT:-8080}"
  # The secrets go in the environment, not on a command line anyone can read.
  room_secret="$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')"
  hook_secret="$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')"
  pairing_secret="$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')"
  DRAVO_GAMESERVER_ROOM_SECRET="$room_secret" DRAVO_GAMESERVER_ROOM_HOOK_SECRET="$hook_secret" \
    DRAVO_GAMESERVER_PAIRING_SECRET="$pairing_secret" \
    ./build/bin/dravo-gameserver --listen "127.0.0.1:$port" --db "sqlite:$data/gameserver.sqlite" \
    >>"$data/gameserver.log" 2>&1 &
  server=$!
  started+=("$server")
  for _ in $(seq 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
    if ! kill -0 "$server" 2>/dev/null; then
      echo "run: the game server did not start (see $data/gameserver.log); playing offline" >&2
      break
    fi
    sleep 0.1
  done
  export DRAVO_SERVER="http://127.0.0.1:$port"

  rooms_port="${DRAVO_LOCAL_ROOMS_PORT:-5055}"
  DRAVO_ROOMS_AUTH_SECRET="$room_secret" DRAVO_ROOMS_HOOK_SECRET="$hook_secret" \
    DRAVO_ROOMS_PAIRING_SECRET="$pairing_secret" \
    ./build/bin/dravo-rooms --listen "127.0.0.1:$rooms_port" --auth-url "$DRAVO_SERVER" \
    >>"$data/rooms.log" 2>&1 &
  started+=("$!")
  export DRAVO_ROOMS="127.0.0.1:$rooms_port"
fi

if [ "${DRAVO_NO_MATCHMAKER:-0}" != "1" ]; then
  # Against another game server the pairings go unsigned: its key is not ours to know.
  DRAVO_MATCHMAKER_PAIRING_SECRET="${pairing_secret:-}" \
    ./build/bin/dravo-matchmaker --listen 127.0.0.1:1946 >>"$data/matchmaker.log" 2>&1 &
  matchmaker=$!
  started+=("$matchmaker")
  # It binds at once or not at all (port 1946 taken by another matchmaker, say).
  sleep 0.2
  if ! kill -0 "$matchmaker" 2>/dev/null; then
    echo "run: the matchmaker did not start (see $data/matchmaker.log); duels cannot find opponents" >&2
  fi
fi
# In the background, so that a signal to this script reaches the game at once (bash holds its
# traps while a foreground child runs); the game closes its window on SIGTERM as on a click.
./build/bin/dravo "$@" &
game=$!
trap 'kill -TERM "$game" 2>/dev/null || true' TERM INT HUP
status=0
while :; do
  wait "$game" && status=0 || status=$?
  kill -0 "$game" 2>/dev/null || break  # a trapped signal ended the wait, not the game
done
exit "$status"
