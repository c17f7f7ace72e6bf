#!/usr/bin/env bash
# Sets everything up, builds, and runs the game against servers of its own on 127.0.0.1: the
# game server (its SQLite file and log in the data directory) with the verifier that plays the
# posted runs back before their scores rank (its log beside the server's), the room service beside it
# (sharing two secrets made fresh for the run) and the matchmaking server on UDP port 1946,
# where the game looks for it (their logs beside the game server's; the three share a third
# fresh secret, the key of the matchmaker's pairings). All stop when the game ends, and a
# SIGTERM or Ctrl-C to this script closes the game too. With DRAVO_SERVER set the game talks to
# that game server instead (and no room service starts); with DRAVO_NO_MATCHMAKER=1 no
# matchmaker starts. A server that cannot start (its port held by another run, say) ends the
# run: it says which and why, and stops the others. Extra arguments go to the game (for
# example: --headless --seconds 10 --dump /tmp/dump.json).
#
# --web builds the browser version instead (scripts/build-web.sh) and serves it on
# 127.0.0.1:8000 (DRAVO_WEB_PORT) beside the same servers, printing the page's address; the
# room service and the matchmaker then also take the page's WebSocket connections, on TCP
# 5056 and 1947 (DRAVO_LOCAL_ROOMS_WS_PORT, DRAVO_LOCAL_MATCHMAKER_WS_PORT), which the address
# names. With --lan as well, the page, the game server and those ports are served to the local
# network, so a phone on the same Wi-Fi can open the printed address. Ctrl-C stops it all.
set -euo pipefail
cd "$(dirname "$0")/.."
web=0 lan=0
while [ $# -gt 0 ]; do
  case $1 in
    --web) web=1; shift ;;
    --lan) lan=1; shift ;;
    *) break ;;
  esac
done
if [ $lan -eq 1 ] && [ $web -eq 0 ]; then echo "run: --lan serves the web build: add --web" >&2; exit 2; fi
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVO_BENCH=ON >/dev/null
ninja -C build dravo dravo-gameserver dravo-verifier dravo-matchmaker dravo-rooms dravo-prefs

data="${XDG_DATA_HOME:-$HOME/.local/share}/dravo"
mkdir -p "$data"
started=()
stop_servers() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_servers EXIT

# start_server NAME LOG COMMAND...: runs a server in the background, its output appended to LOG,
# and waits until it says it is listening (or, with `ready=TEXT` before the call, says TEXT). A server that ends first (its port held by another
# run, say) or stays silent for 5 s is named with the reason from its log; the servers started
# before it are stopped and the run ends.
start_server() {
  local name="$1" log="$2" until="${ready:- listening on }"
  shift 2
  local from=$(($(stat -c %s "$log" 2>/dev/null || echo 0) + 1))
  "$@" >>"$log" 2>&1 &
  local pid=$!
  started+=("$pid")
  for _ in $(seq 100); do
    [[ "$(tail -c "+$from" "$log")" == *"$until"* ]] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  local why
  why="$(tail -c "+$from" "$log" | grep -E '^[^ ]+ (error|warning) ' | tail -n 1 | cut -d' ' -f3-)" || true
  echo "run: the $name did not start: ${why:-it said nothing within 5 s} (log: $log); stopping the servers of this run" >&2
  exit 1
}

web_port="${DRAVO_WEB_PORT:-8000}"
bind=127.0.0.1 page_host=127.0.0.1
if [ $lan -eq 1 ]; then
  bind=0.0.0.0
  page_host="$(hostname -I 2>/dev/null | awk '{print $1}')"
  page_host="${page_host:-127.0.0.1}"
fi
page_origins="http://127.0.0.1:$web_port,http://localhost:$web_port,http://$page_host:$web_port"
# The page's duels: WebSocket ports of the room service and the matchmaker, as the page's
# settings name them.
rooms_ws=() matchmaker_ws=() page_env=()
if [ $web -eq 1 ]; then
  rooms_ws_port="${DRAVO_LOCAL_ROOMS_WS_PORT:-5056}" matchmaker_ws_port="${DRAVO_LOCAL_MATCHMAKER_WS_PORT:-1947}"
  rooms_ws=(--websocket "$bind:$rooms_ws_port" --allowed-origins "$page_origins")
  matchmaker_ws=(--websocket "$bind:$matchmaker_ws_port" --allowed-origins "$page_origins")
fi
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
  # The browser build's page may call it from where it is served.
  export DRAVO_GAMESERVER_CORS_ORIGINS="$page_origins"
  start_server "game server" "$data/gameserver.log" \
    ./build/bin/dravo-gameserver --listen "$bind:$port" --db "sqlite:$data/gameserver.sqlite" \
    --promotions "$DRAVO_PROMOTIONS"
  export DRAVO_SERVER="http://$page_host:$port"
  # Scores rank once the verifier has played their runs back.
  ready=" plays runs of " start_server "verifier" "$data/verifier.log" \
    ./build/bin/dravo-verifier --db "sqlite:$data/gameserver.sqlite"

  rooms_port="${DRAVO_LOCAL_ROOMS_PORT:-5055}"
  export DRAVO_ROOMS_AUTH_SECRET="$DRAVO_GAMESERVER_ROOM_SECRET" DRAVO_ROOMS_HOOK_SECRET="$DRAVO_GAMESERVER_ROOM_HOOK_SECRET"
  export DRAVO_ROOMS_PAIRING_SECRET="$pairing_secret"
  start_server "room service" "$data/rooms.log" \
    ./build/bin/dravo-rooms --listen "127.0.0.1:$rooms_port" --auth-url "$DRAVO_SERVER" "${rooms_ws[@]}"
  unset DRAVO_GAMESERVER_ROOM_SECRET DRAVO_GAMESERVER_ROOM_HOOK_SECRET DRAVO_GAMESERVER_PAIRING_SECRET \
    DRAVO_ROOMS_AUTH_SECRET DRAVO_ROOMS_HOOK_SECRET DRAVO_ROOMS_PAIRING_SECRET
  export DRAVO_ROOMS="127.0.0.1:$rooms_port"
  if [ $web -eq 1 ]; then page_env+=("DRAVO_ROOMS=$page_host:$rooms_ws_port"); fi
fi

if [ "${DRAVO_NO_MATCHMAKER:-0}" != "1" ]; then
  # Against another game server the pairings go unsigned: its key is not ours to know.
  export DRAVO_MATCHMAKER_PAIRING_SECRET="${pairing_secret:-}"
  start_server "matchmaker" "$data/matchmaker.log" ./build/bin/dravo-matchmaker --listen 127.0.0.1:1946 \
    "${matchmaker_ws[@]}"
  unset DRAVO_MATCHMAKER_PAIRING_SECRET
  if [ $web -eq 1 ]; then page_env+=("DRAVO_MATCHMAKER=$page_host:$matchmaker_ws_port"); fi
fi
if [ $web -eq 1 ]; then
  ./scripts/build-web.sh
  address="http://$page_host:$web_port/?server=$DRAVO_SERVER"
  if [ ${#page_env[@]} -gt 0 ]; then address+="&env=$(IFS=,; echo "${page_env[*]}")"; fi
  echo "run: the game is at $address (Ctrl-C stops it)"
  python3 -m http.server "$web_port" --bind "$bind" --directory build-web/page >>"$data/web.log" 2>&1
  exit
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
