#!/usr/bin/env bash
# Installs the Debian packages Dravo needs to build, test and run. Idempotent:
# it does nothing when every package is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  nlohmann-json3-dev libsodium-dev libsqlite3-dev
  libenet-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libwslay-dev
  libpq-dev postgresql openssl  # the game server's PostgreSQL store; its tests start a throw-away cluster
  zlib1g-dev fonts-dejavu-core librsvg2-bin python3
  openssl  # tests make throw-away certificates
  xvfb xauth  # a display for the windowed benches (xvfb-run -a)
  libvorbis-dev vorbis-tools
  dpkg-dev adduser systemd curl  # the servers' package: dpkg-shlibdeps, its users, systemd-analyze verify
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
