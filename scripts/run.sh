#!/usr/bin/env bash
# Sets everything up, builds, and runs the game against servers of its own on 127.0.0.1: the
# game server (its SQLite file and log in the data directory), the room service beside it
# (sharing two secrets made fresh for the run) and the matchmaking server on UDP port 1946,
# where the game looks for it (their logs beside the game server's). All stop when the game
# ends. With DRAVO_SERVER set the game talks to that game server instead (and no room service
# starts); with DRAVO_NO_MATCHMAKER=1 no matchmaker starts. Extra arguments go to the game (for
# example: --headless --seconds 10 --dump /tmp/dump.json).
#
# --web builds the browser version instead (scripts/build-web.sh) and serves it on
# 127.0.0.1:8000 (DRAVO_WEB_PORT) beside the same servers, printing the page's address; with
# --lan as well, the page and the game server are served to the local network, so a phone on
# the same Wi-Fi can open the printed address. Ctrl-C stops it all.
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
ninja -C build dravo dravo-gameserver dravo-matchmaker dravo-rooms

data="${XDG_DATA_HOME:-$HOME/.local/share}/dravo"
mkdir -p "$data"
started=()
stop_servers() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_servers EXIT

web_port="${DRAVO_WEB_PORT:-8000}"
bind=127.0.0.1 page_host=127.0.0.1
if [ $lan -eq 1 ]; then
  bind=0.0.0.0
  page_host="$(hostname -I 2>/dev/null | awk '{print $1}')"
  page_host="${page_host:-127.0.0.1}"
fi
if [ -z "${DRAVO_SERVER:-}" ]; then
  port="${DRAVO_LOCAL_PORT:-8080}"
  # The secrets go in the environment, not on a command line anyone can read.
  room_secret="$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')"
  hook_secret="$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')"
  DRAVO_GAMESERVER_ROOM_SECRET="$room_secret" DRAVO_GAMESERVER_ROOM_HOOK_SECRET="$hook_secret" \
    DRAVO_GAMESERVER_CORS_ORIGINS="http://127.0.0.1:$web_port,http://localhost:$web_port,http://$page_host:$web_port" \
    ./build/bin/dravo-gameserver --listen "$bind:$port" --db "sqlite:$data/gameserver.sqlite" \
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
  export DRAVO_SERVER="http://$page_host:$port"

  rooms_port="${DRAVO_LOCAL_ROOMS_PORT:-5055}"
  DRAVO_ROOMS_AUTH_SECRET="$room_secret" DRAVO_ROOMS_HOOK_SECRET="$hook_secret" \
    ./build/bin/dravo-rooms --listen "127.0.0.1:$rooms_port" --auth-url "$DRAVO_SERVER" \
    >>"$data/rooms.log" 2>&1 &
  started+=("$!")
  export DRAVO_ROOMS="127.0.0.1:$rooms_port"
fi

if [ "${DRAVO_NO_MATCHMAKER:-0}" != "1" ]; then
  ./build/bin/dravo-matchmaker --listen 127.0.0.1:1946 >>"$data/matchmaker.log" 2>&1 &
  matchmaker=$!
  started+=("$matchmaker")
  # It binds at once or not at all (port 1946 taken by another matchmaker, say).
  sleep 0.2
  if ! kill -0 "$matchmaker" 2>/dev/null; then
    echo "run: the matchmaker did not start (see $data/matchmaker.log); duels cannot find opponents" >&2
  fi
fi
if [ $web -eq 0 ]; then
  ./build/bin/dravo "$@"
  exit
fi
./scripts/build-web.sh
echo "run: the game is at http://$page_host:$web_port/?server=$DRAVO_SERVER (Ctrl-C stops it)"
python3 -m http.server "$web_port" --bind "$bind" --directory build-web/page >>"$data/web.log" 2>&1
