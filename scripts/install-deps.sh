#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; only missing ones.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev nlohmann-json3-dev libfmt-dev libcurl4-openssl-dev libpng-dev
  libbox2d-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-ipafont-gothic xvfb xauth
  libboost-dev libpq-dev libargon2-dev libssl-dev postgresql wrk redis-server
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
