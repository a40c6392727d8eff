#!/usr/bin/env bash
# Builds the fuzzers (clang, the "fuzz" preset) and runs each for SECONDS (default 20)
# from its committed seeds. What a run finds is written to build/<preset>/findings/<target>/;
# new inputs go to a scratch corpus, never into fuzz/corpus. VORNA_FUZZ_PRESET=asan uses the
# sanitizer build's fuzzers (unoptimised, but no third build of everything): the tests do that.
#   bash scripts/fuzz.sh [SECONDS] [csv|scene|script|picture ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(csv scene script picture)
preset=${VORNA_FUZZ_PRESET:-fuzz}
tree=build/$preset
cmake --preset "$preset" >/dev/null
cmake --build "$tree" -j "${VORNA_JOBS:-6}" --target fuzz_csv fuzz_scene fuzz_script fuzz_picture
status=0
for t in "${targets[@]}"; do
  scratch=$tree/corpus/$t
  findings=$tree/findings/$t
  mkdir -p "$scratch" "$findings"
  echo "fuzzing $t for $seconds s"
  if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
      $tree/fuzz/fuzz_$t -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$scratch" "fuzz/corpus/$t" \
      >"$tree/$t.log" 2>&1; then
    echo "fuzz_$t found a fault: see $tree/$t.log and $findings/"
    tail -40 "$tree/$t.log"
    status=1
  fi
done
exit $status
