#!/usr/bin/env bash
# Sets everything up, builds, and runs the game against servers of its own on 127.0.0.1: the
# game server (its SQLite file and log in the data directory), the room service beside it
# (sharing two secrets made fresh for the run) and the matchmaking server on UDP port 1946,
# where the game looks for it (their logs beside the game server's; the three share a third
# fresh secret, the key of the matchmaker's pairings). All stop when the game ends, and a
# SIGTERM or Ctrl-C to this script closes the game too. With DRAVO_SERVER set the game talks to
# that game server instead (and no room service starts); with DRAVO_NO_MATCHMAKER=1 no
# matchmaker starts. A server that cannot start (its port held by another run, say) ends the
# run: it says which and why, and stops the others. Extra arguments go to the game (for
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

# start_server NAME LOG COMMAND...: runs a server in the background, its output appended to LOG,
# and waits until it says it is listening. A server that ends first (its port held by another
# run, say) or stays silent for 5 s is named with the reason from its log; the servers started
# before it are stopped and the run ends.
start_server() {
  local name="$1" log="$2"
  shift 2
  local from=$(($(stat -c %s "$log" 2>/dev/null || echo 0) + 1))
  "$@" >>"$log" 2>&1 &
  local pid=$!
  started+=("$pid")
  for _ in $(seq 100); do
    [[ "$(tail -c "+$from" "$log")" == *" listening on "* ]] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  local why
  why="$(tail -c "+$from" "$log" | grep -E '^[^ ]+ (error|warning) ' | tail -n 1 | cut -d' ' -f3-)" || true
  echo "run: the $name did not start: ${why:-it said nothing within 5 s} (log: $log); stopping the servers of this run" >&2
  exit 1
}

if [ -z "${DRAVO_SERVER:-}" ]; then
  port="${DRAVO_LOCAL_PORT:-8080}"
  # The cross-promotions the server offers are the applications the game's house adverts show.
  export DRAVO_PROMOTIONS="${DRAVO_PROMOTIONS:-$PWD/servers/gameserver/examples/promotions.json}"
  # The secrets go in the servers' environment, not on a command line anyone can read.
  pairing_secret="$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')"
  export DRAVO_GAMESERVER_ROOM_SECRET DRAVO_GAMESERVER_ROOM_HOOK_SECRET DRAVO_GAMESERVER_PAIRING_SECRET
  DRAVO_GAMESERVER_ROOM_SECRET="$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')"
  DRAVO_GAMESERVER_ROOM_HOOK_SECRET="$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')"
  DRAVO_GAMESERVER_PAIRING_SECRET="$pairing_secret"
  start_server "game server" "$data/gameserver.log" \
    ./build/bin/dravo-gameserver --listen "127.0.0.1:$port" --db "sqlite:$data/gameserver.sqlite" \
    --promotions "$DRAVO_PROMOTIONS"
  export DRAVO_SERVER="http://127.0.0.1:$port"

  rooms_port="${DRAVO_LOCAL_ROOMS_PORT:-5055}"
  export DRAVO_ROOMS_AUTH_SECRET="$DRAVO_GAMESERVER_ROOM_SECRET" DRAVO_ROOMS_HOOK_SECRET="$DRAVO_GAMESERVER_ROOM_HOOK_SECRET"
  export DRAVO_ROOMS_PAIRING_SECRET="$pairing_secret"
  start_server "room service" "$data/rooms.log" \
    ./build/bin/dravo-rooms --listen "127.0.0.1:$rooms_port" --auth-url "$DRAVO_SERVER"
  unset DRAVO_GAMESERVER_ROOM_SECRET DRAVO_GAMESERVER_ROOM_HOOK_SECRET DRAVO_GAMESERVER_PAIRING_SECRET \
    DRAVO_ROOMS_AUTH_SECRET DRAVO_ROOMS_HOOK_SECRET DRAVO_ROOMS_PAIRING_SECRET
  export DRAVO_ROOMS="127.0.0.1:$rooms_port"
fi

if [ "${DRAVO_NO_MATCHMAKER:-0}" != "1" ]; then
  # Against another game server the pairings go unsigned: its key is not ours to know.
  export DRAVO_MATCHMAKER_PAIRING_SECRET="${pairing_secret:-}"
  start_server "matchmaker" "$data/matchmaker.log" ./build/bin/dravo-matchmaker --listen 127.0.0.1:1946
  unset DRAVO_MATCHMAKER_PAIRING_SECRET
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
