#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; only missing ones.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev
  libvorbis-dev
  libsqlite3-dev nlohmann-json3-dev libfmt-dev libcurl4-openssl-dev libpng-dev libjpeg-dev libwebp-dev
  libbox2d-dev libgtest-dev libgmock-dev libbenchmark-dev libicu-dev
  fonts-dejavu-core fonts-ipafont-gothic xvfb xauth
  clang-14 libfuzzer-14-dev clang-format
  libgl1-mesa-dri libegl-mesa0 libgles2
  libboost-dev libpq-dev libargon2-dev libssl-dev postgresql wrk redis-server
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The brand marks the logos are drawn from (npm, pinned by the lock file). Without them
# the build still works and draws invented emblems.
icons="$(dirname "$0")/../tools/gen_assets"
if [ ! -f "$icons/node_modules/simple-icons/package.json" ]; then
  if command -v npm >/dev/null; then
    npm ci --prefix "$icons" --no-audit --no-fund || echo "simple-icons not installed: the logos will be invented emblems"
  else
    echo "npm not found: the logos will be invented emblems"
  fi
fi
