#!/usr/bin/env bash
# Installs the server package on this machine and runs each server the way its systemd unit
# would (its ExecStart, user, group, environment files, state directory, umask and file system
# sandbox, without the privileges it drops), then removes and purges the package and leaves the
# machine as it was.
# Needs root (dpkg). Safe to run again, also after a run that was killed halfway.
set -euo pipefail
cd "$(dirname "$0")/../.."

PACKAGE=dravo-server
SERVERS=(dravo-gameserver dravo-matchmaker dravo-rooms)
UNITS=/lib/systemd/system
STATE=/var/lib/dravo
MARKER=/var/tmp/dravo-package-test.running

fail() {
  echo "packages: FAIL: $*" >&2
  exit 1
}
note() { echo "packages: $*"; }

[ "$(id -u)" -eq 0 ] || fail "run as root: the test installs a package with dpkg"
exec 9<"$0"
flock -n 9 || fail "another run of this test holds the machine"

# What the package and the test may leave behind: nothing, before and after a run.
machine_state() {
  dpkg-query -W -f='${Status}\n' "$PACKAGE" 2>/dev/null || true
  for name in "${SERVERS[@]}"; do getent passwd "$name" || true; getent group "$name" || true; done
  ls -d /etc/dravo "$STATE" /usr/bin/dravo-* /usr/share/doc/$PACKAGE "$UNITS"/dravo-* /var/lib/dpkg/info/$PACKAGE.* \
    2>/dev/null || true
  find /etc/systemd /var/lib/systemd -name 'dravo-*' 2>/dev/null | sort
}

pids=()

# Everything the package and the test's runs put on the machine.
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  dpkg --purge "$PACKAGE" >/dev/null 2>&1 || true
  for name in "${SERVERS[@]}"; do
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
  local exec
  exec=$(unit_values "$unit" ExecStart)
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
  pids=()
}

note "building the package"
DRAVO_JOBS=${DRAVO_JOBS:-4} scripts/package.sh >"$work/package.log" 2>&1 || { cat "$work/package.log" >&2; fail "scripts/package.sh"; }
deb=$(tail -n 1 "$work/package.log")
[ -f "$deb" ] || fail "scripts/package.sh made no package"

note "installing $(basename "$deb")"
dpkg -i "$deb" >"$work/dpkg-install.log" 2>&1 || { cat "$work/dpkg-install.log" >&2; fail "dpkg -i"; }
for name in "${SERVERS[@]}"; do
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
keys=$(sha256sum "$secrets")
dpkg -i "$deb" >"$work/dpkg-reinstall.log" 2>&1 || { cat "$work/dpkg-reinstall.log" >&2; fail "dpkg -i again"; }
[ "$(sha256sum "$secrets")" = "$keys" ] || fail "installing again replaced the machine's keys"

note "checking the units"
if ! systemd-analyze verify "$UNITS"/dravo-gameserver.service "$UNITS"/dravo-matchmaker.service \
  "$UNITS"/dravo-rooms.service >"$work/verify.log" 2>&1 || grep -q dravo "$work/verify.log"; then
  cat "$work/verify.log" >&2
  fail "systemd-analyze verify"
fi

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
[ "$(stat -c '%U %a' "$db")" = "dravo-gameserver 640" ] || fail "$db is not the game server's alone: $(stat -c '%U %a' "$db")"
current=$(runuser -u dravo-gameserver -- dravo-gameserver migrate --db "sqlite:$db") || fail "migrate on $db"
[[ "$current" == *"nothing to do"* ]] || fail "the installed database is not at the current schema: $current"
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
