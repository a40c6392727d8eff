#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit tests, headless scripts,
# the table checker, then the whole suite again under address and undefined sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
# The backend's PostgreSQL tests run against a cluster of their own.
source scripts/pg-cluster.sh
pg_cluster_start
trap pg_cluster_stop EXIT
export VORNA_TEST_POSTGRES="$PG_CLUSTER_URL"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
