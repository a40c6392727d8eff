#!/usr/bin/env bash
# Installs the built game into a throwaway prefix and plays one level with the installed
# copy, from a folder outside both trees, so only the installed data can serve it.
set -euo pipefail
build=$1
script=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
game="$tmp/prefix/bin/vorna"
[ -x "$game" ] || { echo "no installed game at $game"; exit 1; }
if readelf -S "$game" | grep -q '\.symtab'; then
  echo "the installed game is not stripped"; exit 1
fi
for f in share/applications/vorna.desktop share/icons/hicolor/256x256/apps/vorna.png \
         share/vorna/assets/settings.json share/vorna/assets/scenes/Main_menu.json; do
  [ -f "$tmp/prefix/$f" ] || { echo "missing from the installation: $f"; exit 1; }
done
version=$("$game" --version)
expected="vorna $(sed -n 's/^project(vorna VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")"
[ "$version" = "$expected" ] || { echo "--version printed '$version', expected '$expected'"; exit 1; }
mkdir -p "$tmp/elsewhere" "$tmp/user-assets"
cd "$tmp/elsewhere"
VORNA_USER_ASSETS="$tmp/user-assets" "$game" --headless --seed 1 --profile "$tmp/profile" --fresh-profile \
  --log all --script "$script" >"$tmp/out.txt" 2>&1 || { cat "$tmp/out.txt"; exit 1; }
grep -q "Data from the installation: $tmp/prefix/share/vorna/assets" "$tmp/out.txt" ||
  { echo "the installed game did not read its installed data:"; grep "Data from" "$tmp/out.txt"; exit 1; }
echo "installed game played a level from $tmp/prefix"
