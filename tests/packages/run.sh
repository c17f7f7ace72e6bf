#!/usr/bin/env bash
# Installs the server package on this machine and runs each server and the verifier the way its
# systemd unit would (its ExecStart, user, group, environment files, state directory, umask and
# file system sandbox, without the privileges it drops), has the game play a run against them and
# sees it verified and ranked, then removes and purges the package and leaves the machine as it was.
# Needs root (dpkg) and the game from the developer build (DRAVO_BIN_DIR, default build/bin).
# Safe to run again, also after a run that was killed halfway.
set -euo pipefail
cd "$(dirname "$0")/../.."

PACKAGE=dravo-server
SERVERS=(dravo-gameserver dravo-matchmaker dravo-rooms)
# Each program's system user; the verifier's first, as it lives in the game server's group.
USERS=(dravo-verifier "${SERVERS[@]}")
ASSETS=/usr/share/dravo/assets
BIN=${DRAVO_BIN_DIR:-$PWD/build/bin}
UNITS=/lib/systemd/system
STATE=/var/lib/dravo
MARKER=/var/tmp/dravo-package-test.running

fail() {
  echo "packages: FAIL: $*" >&2
  exit 1
}
note() { echo "packages: $*"; }

[ "$(id -u)" -eq 0 ] || fail "run as root: the test installs a package with dpkg"
[ -x "$BIN/dravo" ] && [ -x "$BIN/dravo-prefs" ] || fail "no game in $BIN to play a run with: build it first"
exec 9<"$0"
flock -n 9 || fail "another run of this test holds the machine"

# What the package and the test may leave behind: nothing, before and after a run.
machine_state() {
  dpkg-query -W -f='${Status}\n' "$PACKAGE" 2>/dev/null || true
  for name in "${USERS[@]}"; do getent passwd "$name" || true; getent group "$name" || true; done
  ls -d /etc/dravo "$STATE" /usr/bin/dravo-* /usr/share/doc/$PACKAGE /usr/share/dravo "$UNITS"/dravo-* \
    /var/lib/dpkg/info/$PACKAGE.* 2>/dev/null || true
  find /etc/systemd /var/lib/systemd -name 'dravo-*' 2>/dev/null | sort
}

pids=()

# Everything the package and the test's runs put on the machine.
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  dpkg --purge "$PACKAGE" >/dev/null 2>&1 || true
  for name in "${USERS[@]}"; do
    if getent passwd "$name" >/dev/null; then deluser --system --quiet "$name" >/dev/null 2>&1 || true; fi
    if getent group "$name" >/dev/null; then delgroup --system --quiet "$name" >/dev/null 2>&1 || true; fi
  done
  rm -rf "$STATE"
  rm -f "$MARKER"
}

# A machine with the package, its users or its data of its own is not ours to purge.
if [ -n "$(machine_state)" ]; then
  [ -e "$MARKER" ] || fail "this machine already has $PACKAGE, its users or $STATE; the test would delete them"
  note "cleaning up after an earlier run that stopped halfway"
  cleanup
fi
touch "$MARKER"
work=$(mktemp -d /tmp/dravo-package-test-XXXXXX)
trap 'cleanup; rm -rf "$work"' EXIT

# Waits up to 20 s for `pattern` in the log of `pid`; fails at once when the process ends first.
wait_for_log() {
  local log=$1 pid=$2 pattern=$3
  for _ in $(seq 200); do
    grep -q -- "$pattern" "$log" && return 0
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "$(basename "$log" .log) exited before logging \"$pattern\""; }
    sleep 0.1
  done
  cat "$log" >&2
  fail "$(basename "$log" .log) logged no \"$pattern\" in 20 s"
}

# The value of `key` in the unit and its drop-ins; every value, one a line, for a repeated key.
unit_values() {
  local unit=$1 key=$2
  cat "$UNITS/$unit" "$UNITS/dravo-.service.d/"*.conf | sed -n "s/^$key=//p"
}

# The file system the unit's sandbox leaves its program, made in a mount namespace of the
# program's own: all read-only but its state directory, empty private temporary folders, and no
# home folders.
sandbox_mounts() {
  local unit=$1 dir=$2
  if [ "$(unit_values "$unit" ProtectSystem)" = strict ]; then
    [ -z "$dir" ] || echo "mount --bind /var/lib/$dir /var/lib/$dir;"
    local path
    for path in $(unit_values "$unit" ReadWritePaths); do
      path=${path#-}
      [ ! -d "$path" ] || echo "mount --bind $path $path;"
    done
    echo "mount -o remount,bind,ro /;"
  fi
  if [ "$(unit_values "$unit" PrivateTmp)" = yes ]; then
    echo "mount -t tmpfs -o mode=1777 tmpfs /tmp; mount -t tmpfs -o mode=1777 tmpfs /var/tmp;"
  fi
  if [ "$(unit_values "$unit" ProtectHome)" = yes ]; then
    for home in /home /root /run/user; do [ ! -d "$home" ] || echo "mount -t tmpfs -o ro,mode=000 tmpfs $home;"; done
  fi
}

# Starts the unit's ExecStart as systemd would, with `overrides` (KEY=VALUE) added to its
# environment; sets `started` to its pid. Its log (the journal's share) is $work/UNIT.log.
start_as_unit() {
  local unit=$1
  shift
  local user group dir mode workdir umask
  user=$(unit_values "$unit" User)
  group=$(unit_values "$unit" Group)
  dir=$(unit_values "$unit" StateDirectory)
  mode=$(unit_values "$unit" StateDirectoryMode)
  workdir=$(unit_values "$unit" WorkingDirectory)
  umask=$(unit_values "$unit" UMask)
  local -a env=(PATH=/usr/sbin:/usr/bin:/sbin:/bin)
  local file line
  while read -r file; do
    while IFS= read -r line; do
      case "$line" in '' | '#'* | ';'*) ;; *) env+=("$line") ;; esac
    done <"$file"
  done < <(unit_values "$unit" EnvironmentFile)
  local -a unset=()
  for name in $(unit_values "$unit" UnsetEnvironment); do unset+=(-u "$name"); done
  if [ -n "$dir" ]; then install -d -o "$user" -g "$group" -m "${mode:-0755}" "/var/lib/$dir"; fi
  local exec entry
  exec=$(unit_values "$unit" ExecStart)
  # ${NAME} in ExecStart takes the value of NAME in the unit's environment, as systemd does.
  for entry in "${env[@]}"; do exec=${exec//"\${${entry%%=*}}"/${entry#*=}}; done
  [[ "$exec" != *'${'* ]] || fail "$unit: ExecStart names a variable its environment files do not set: $exec"
  (
    cd "${workdir:-/}"
    umask "${umask:-0022}"
    exec unshare --mount --propagation private -- bash -c "set -e; $(sandbox_mounts "$unit" "$dir") exec \"\$@\"" sandbox \
      setpriv --reuid="$user" --regid="$group" --init-groups --no-new-privs --inh-caps=-all --bounding-set=-all \
      env -i "${env[@]}" "$@" env "${unset[@]}" $exec
  ) >"$work/$unit.log" 2>&1 &
  started=$!
  pids+=("$started")
}

# Sends SIGTERM and expects a clean exit (status 0, "stopped" logged) within 30 s.
stop_cleanly() {
  local unit=$1 pid=$2 status=0
  kill -TERM "$pid"
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$unit still runs 30 s after SIGTERM"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/$unit.log" >&2; fail "$unit exited with status $status on SIGTERM"; }
  grep -q " info stopped$" "$work/$unit.log" || fail "$unit logged no clean stop"
  local -a running=()
  for other in "${pids[@]}"; do [ "$other" = "$pid" ] || running+=("$other"); done
  pids=("${running[@]}")
}

note "building the package"
DRAVO_JOBS=${DRAVO_JOBS:-4} scripts/package.sh >"$work/package.log" 2>&1 || { cat "$work/package.log" >&2; fail "scripts/package.sh"; }
deb=$(tail -n 1 "$work/package.log")
[ -f "$deb" ] || fail "scripts/package.sh made no package"

note "installing $(basename "$deb")"
dpkg -i "$deb" >"$work/dpkg-install.log" 2>&1 || { cat "$work/dpkg-install.log" >&2; fail "dpkg -i"; }
for name in "${USERS[@]}"; do
  [ -x "/usr/bin/$name" ] || fail "/usr/bin/$name is not installed"
  uid=$(id -u "$name") || fail "no system user $name"
  [ "$uid" -lt 1000 ] || fail "$name is not a system user (uid $uid)"
  [ "$(getent passwd "$name" | cut -d: -f7)" = /usr/sbin/nologin ] || fail "$name has a login shell"
done
secrets=/etc/dravo/secrets.env
[ "$(stat -c '%U:%G %a' "$secrets")" = "root:root 600" ] || fail "$secrets is not root's alone"
key() { sed -n "s/^$1=//p" "$secrets"; }
for pair in "GAMESERVER_ROOM_SECRET ROOMS_AUTH_SECRET" "GAMESERVER_ROOM_HOOK_SECRET ROOMS_HOOK_SECRET" \
  "GAMESERVER_PAIRING_SECRET MATCHMAKER_PAIRING_SECRET" "GAMESERVER_PAIRING_SECRET ROOMS_PAIRING_SECRET"; do
  set -- $pair
  [[ "$(key "DRAVO_$1")" =~ ^[0-9a-f]{64}$ ]] || fail "DRAVO_$1 is not a fresh 256-bit key"
  [ "$(key "DRAVO_$1")" = "$(key "DRAVO_$2")" ] || fail "DRAVO_$1 and DRAVO_$2 differ"
done
[ "$(key DRAVO_GAMESERVER_ROOM_SECRET)" != "$(key DRAVO_GAMESERVER_PAIRING_SECRET)" ] || fail "one key serves twice"
[ "$(id -gn dravo-verifier)" = dravo-gameserver ] && [ "$(id -Gn dravo-verifier)" = dravo-gameserver ] ||
  fail "dravo-verifier is not in the game server's group alone: $(id dravo-verifier)"
[ -f "$ASSETS/Data/Config.json" ] || fail "the game's content is not in $ASSETS"
[ -z "$(find "$ASSETS" ! -user root -o -perm /022)" ] || fail "$ASSETS is not root's, read-only to the servers"
grep -qx "DRAVO_GAMESERVER_ASSETS=$ASSETS" /etc/dravo/gameserver.env || fail "gameserver.env does not name $ASSETS"
for name in dravo-gameserver dravo-verifier; do
  ! grep -q "$PWD/assets" "/usr/bin/$name" || fail "$name falls back to the content of the tree it was built in"
done
keys=$(sha256sum "$secrets")
dpkg -i "$deb" >"$work/dpkg-reinstall.log" 2>&1 || { cat "$work/dpkg-reinstall.log" >&2; fail "dpkg -i again"; }
[ "$(sha256sum "$secrets")" = "$keys" ] || fail "installing again replaced the machine's keys"

note "checking the units"
if ! systemd-analyze verify "$UNITS"/dravo-gameserver.service "$UNITS"/dravo-matchmaker.service \
  "$UNITS"/dravo-rooms.service "$UNITS"/dravo-verifier.service >"$work/verify.log" 2>&1 || grep -q dravo "$work/verify.log"; then
  cat "$work/verify.log" >&2
  fail "systemd-analyze verify"
fi

note "the game server refuses a missing content folder"
if runuser -u dravo-gameserver -- dravo-gameserver --listen 127.0.0.1:0 --db "sqlite:$work/refused.sqlite" \
  --assets "$ASSETS.missing" >"$work/missing-assets.log" 2>&1; then
  fail "the game server started without its content"
fi
grep -q "$ASSETS.missing holds no Data folder" "$work/missing-assets.log" ||
  { cat "$work/missing-assets.log" >&2; fail "no clear error for a missing content folder"; }

note "starting the game server as its unit would"
start_as_unit dravo-gameserver.service DRAVO_GAMESERVER_LISTEN=127.0.0.1:0
game=$started
wait_for_log "$work/dravo-gameserver.service.log" "$game" "game server listening on 127.0.0.1:"
port=$(sed -n 's/.*game server listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/dravo-gameserver.service.log" | head -n 1)
[ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/health")" = 200 ] || fail "/health did not answer 200"
device=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
curl -fsS -d "device=$device" -d name=Installer "http://127.0.0.1:$port/signin" | grep -q '"playerId"' ||
  fail "a player cannot sign in"
db=$STATE/gameserver.sqlite
[ -f "$db" ] || fail "the game server wrote no database at $db"
# The game server's and, through its group, the verifier's; nobody else's.
for path in "$STATE" "$db" "$db-wal" "$db-shm"; do
  want="dravo-gameserver:dravo-gameserver 660"
  [ -d "$path" ] && want="dravo-gameserver:dravo-gameserver 770"
  [ "$(stat -c '%U:%G %a' "$path")" = "$want" ] || fail "$path is not $want: $(stat -c '%U:%G %a' "$path")"
done
current=$(runuser -u dravo-gameserver -- dravo-gameserver migrate --db "sqlite:$db") || fail "migrate on $db"
[[ "$current" == *"nothing to do"* ]] || fail "the installed database is not at the current schema: $current"

note "starting the verifier as its unit would; the game plays a run against both"
start_as_unit dravo-verifier.service
verifier=$started
wait_for_log "$work/dravo-verifier.service.log" "$verifier" "plays runs of content version"
player=$work/player
"$BIN/dravo-prefs" "$player/data" --plain tutorial1Played=1 tutorial2Played=1 tutorial3Played=1 >/dev/null ||
  fail "dravo-prefs"
# The rankings button signs in; in survival the bot fights until careless taps from 40 s on get
# the fighter killed, and the game over posts the score with its replay.
{
  printf '[{"t":1,"click":"MainMenu/RankingsButton"},{"t":3,"click":"Leaderboards/BackButton"},'
  printf '{"t":5,"click":"MainMenu/SurvivalButton"},'
  for i in $(seq 0 232); do
    t=$((40000 + i * 150))
    printf '{"t":%d.%03d,"touch":"down","x":%d,"y":400,"id":%d},' $((t / 1000)) $((t % 1000)) $((i % 2 ? 1240 : 40)) $((20 + i % 2))
    printf '{"t":%d.%03d,"touch":"up","id":%d},' $(((t + 50) / 1000)) $(((t + 50) % 1000)) $((20 + i % 2))
  done
  printf '{"t":90,"quit":true}]'
} >"$player/script.json"
DRAVO_SERVER=http://127.0.0.1:$port "$BIN/dravo" --headless --data-dir "$player/data" --dump "$player/dump.json" \
  --seed 4 --bot --bot-menus none --script "$player/script.json" 2>"$player/game.log" || fail "the game's run failed"
playerId=$(jq -r '.state.socialId // empty' "$player/dump.json")
best=$(jq -r '.state.dailyHighScore' "$player/dump.json")
[ -n "$playerId" ] || fail "the game did not sign in"
[ "$best" -gt 0 ] || fail "the game's run scored nothing"
# Another player looks at the day's board, which ranks verified runs only.
viewer=$(curl -fsS -d "device=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')" -d name=Viewer "http://127.0.0.1:$port/signin")
viewerId=$(jq -r .playerId <<<"$viewer")
token=$(jq -r .token <<<"$viewer")
placed=
for _ in $(seq 200); do
  placed=$(curl -fsS -H "Authorization: Bearer $token" "http://127.0.0.1:$port/getDailyLeaderboardData.php?playerId=$viewerId" |
    jq -r --arg id "$playerId" '.[] | select(.playerId == $id) | .dailyHighScore') || true
  [ -z "$placed" ] || break
  sleep 0.1
done
[ "$placed" = "$best" ] ||
  { cat "$work/dravo-verifier.service.log" >&2; fail "the run's score $best is not on the day's board: '$placed'"; }
grep -q "verified: score $best" "$work/dravo-verifier.service.log" || fail "the verifier logged no verified run"
stop_cleanly dravo-verifier.service "$verifier"
stop_cleanly dravo-gameserver.service "$game"

for unit in dravo-matchmaker dravo-rooms; do
  note "starting $unit as its unit would"
  variable=DRAVO_${unit#dravo-}
  start_as_unit "$unit.service" "${variable^^}_LISTEN=127.0.0.1:0"
  wait_for_log "$work/$unit.service.log" "$started" "listening on"
  stop_cleanly "$unit.service" "$started"
done

note "removing the package keeps the data"
data=$(cd "$STATE" && sha256sum gameserver.sqlite*)
dpkg -r "$PACKAGE" >"$work/dpkg-remove.log" 2>&1 || { cat "$work/dpkg-remove.log" >&2; fail "dpkg -r"; }
[ ! -e /usr/bin/dravo-gameserver ] || fail "dpkg -r left the programs"
[ "$(cd "$STATE" && sha256sum gameserver.sqlite*)" = "$data" ] || fail "dpkg -r touched the data in $STATE"
[ -f "$secrets" ] && [ -f /etc/dravo/gameserver.env ] || fail "dpkg -r deleted the configuration"

note "purging the package"
dpkg --purge "$PACKAGE" >"$work/dpkg-purge.log" 2>&1 || { cat "$work/dpkg-purge.log" >&2; fail "dpkg --purge"; }
grep -q "kept the database and data in $STATE" "$work/dpkg-purge.log" || fail "purge does not say it keeps the data"
[ ! -e /etc/dravo ] || fail "purge left /etc/dravo: $(ls -A /etc/dravo)"
[ "$(cd "$STATE" && sha256sum gameserver.sqlite*)" = "$data" ] || fail "purge touched the data in $STATE"

trap - EXIT
cleanup
rm -rf "$work"
leftovers=$(machine_state)
[ -z "$leftovers" ] || fail "the machine is not as before: $leftovers"
note "ok"
