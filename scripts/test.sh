#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit tests, headless scripts,
# the table checker, then the whole suite again under address and undefined sanitizers,
# then each fuzzer for a short fixed time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# VORNA_JOBS caps the parallel jobs on a shared machine.
jobs=${VORNA_JOBS:-$(nproc)}
export VORNA_JOBS=$jobs
# The backend's PostgreSQL tests run against a cluster of their own.
source scripts/pg-cluster.sh
pg_cluster_start
trap pg_cluster_stop EXIT
export VORNA_TEST_POSTGRES="$PG_CLUSTER_URL"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
# A display for the tests that draw through the GPU (Mesa's software GL).
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset release -j "$jobs"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset asan -j "$jobs"
# The fuzzers come from the sanitizer build: a short run from the committed seeds.
VORNA_FUZZ_PRESET=asan bash scripts/fuzz.sh 20
