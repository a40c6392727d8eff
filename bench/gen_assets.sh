#!/usr/bin/env bash
# Time of a full picture and sound generation on two cores (the CI machine's), then of a
# second run over the same folder, where every file is kept. Not part of CI.
#   cmake --build --preset release --target gen_assets && bash bench/gen_assets.sh [RUNS]
# Prints one line per run; copy them into bench/results/<date>-pictures.md. On a shared
# machine the CPU seconds (user + sys) say more than the wall time: two idle cores need
# about half of them, plus the second or so before the job pool starts.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-2}
gen=build/release/tools/gen_assets/gen_assets
out=$(mktemp -d "${TMPDIR:-/tmp}/vorna-gen.XXXXXX")
trap 'rm -rf "$out"' EXIT
args=(--tables assets/tables --icons tools/gen_assets/node_modules/simple-icons --jobs 2)
for ((i = 1; i <= runs; i++)); do
    rm -rf "$out/full"
    /usr/bin/time -f "full run $i: %e s wall, %U s user, %S s sys" taskset -c 0,1 "$gen" --out "$out/full" "${args[@]}" >/dev/null
done
/usr/bin/time -f "nothing changed: %e s wall, %U s user, %S s sys" taskset -c 0,1 "$gen" --out "$out/full" "${args[@]}" >/dev/null
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); size: $(du -sh "$out/full" | cut -f1)"
