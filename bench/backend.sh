#!/usr/bin/env bash
# Throughput and p99 latency of vorna-server on loopback: posting a statistic and reading
# the top 50, 64 connections, 100 000 seeded players, on SQLite and on PostgreSQL; then
# Redis's sorted set doing the same two jobs, as the peer. Not part of CI.
#   cmake --build --preset release --target vorna-server && bash bench/backend.sh [SECONDS]
# Prints a Markdown table; copy it into bench/results/<date>.md. VORNA_BENCH_SERVER=PATH runs
# another build of the server, to compare two in turn. VORNA_BENCH_SERVER_CPUS and
# VORNA_BENCH_WRK_CPUS (taskset lists such as 0-7 and 8-11) keep the two apart.
# VORNA_BENCH_WARMUP=SECONDS posts for that long before the measured posts: on SQLite a fresh
# server's log is still growing into new file space, which costs each write more than the
# steady state does, where the log is reused after its first restart (1 GiB, about 10 s of posts).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
server=${VORNA_BENCH_SERVER:-build/release/vorna-server}  # another build, to compare
players=100000
sessions=1000
connections=64
threads=${VORNA_BENCH_WRK_THREADS:-4}
server_threads=${VORNA_BENCH_SERVER_THREADS:-0}  # 0: one per processor
server_pin=()
wrk_pin=()
[ -n "${VORNA_BENCH_SERVER_CPUS:-}" ] && server_pin=(taskset -c "$VORNA_BENCH_SERVER_CPUS")
[ -n "${VORNA_BENCH_WRK_CPUS:-}" ] && wrk_pin=(taskset -c "$VORNA_BENCH_WRK_CPUS")
work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-bench.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    pg_cluster_stop
    rm -rf "$work"
}
source scripts/pg-cluster.sh
trap cleanup EXIT

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Session tokens for seeded players: the database keeps only their SHA-256 digests.
: >"$work/tokens"
: >"$work/sessions.csv"
for i in $(seq 1 $sessions); do
    token=$(head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n')
    echo "$token" >>"$work/tokens"
    printf 'seed%06d,%s\n' "$i" "$(printf %s "$token" | sha256sum | cut -d' ' -f1)" >>"$work/sessions.csv"
done
export VORNA_BENCH_TOKENS="$work/tokens"

# Starts the server on $1 until its "listening" line; sets server_port and server_pid.
start_server() {
    server_port=$(free_port)
    "${server_pin[@]}" "$server" --listen "127.0.0.1:$server_port" --db "$1" --rate 0 --login-rate 0 --threads "$server_threads" \
        2>"$work/server.log" &
    server_pid=$!
    pids+=("$server_pid")
    for _ in $(seq 1 100); do
        grep -q listening "$work/server.log" 2>/dev/null && return 0
        sleep 0.1
    done
    cat "$work/server.log" >&2
    return 1
}
stop_server() {
    kill "$server_pid"
    wait "$server_pid" 2>/dev/null || true
}

# The server's CPU time so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$server_pid/stat"; }

# wrk's requests/s, p99, and the server's CPU time per request, for one script.
run_wrk() {
    local out before after
    before=$(cpu_ticks)
    out=$("${wrk_pin[@]}" wrk -t "$threads" -c $connections -d "${seconds}s" --latency -s "$1" \
        "http://127.0.0.1:$server_port")
    if echo "$out" | grep -q "Non-2xx"; then
        echo "$out" >&2
        echo "failed requests" >&2
        return 1
    fi
    after=$(cpu_ticks)
    local rps p99 total cpu
    rps=$(echo "$out" | awk '/Requests\/sec/ {printf "%.0f", $2}')
    p99=$(echo "$out" | awk '$1 == "99%" {print $2}')
    total=$(echo "$out" | awk '/requests in/ {print $1}')
    cpu=$(awk -v t=$((after - before)) -v n="$total" -v hz="$(getconf CLK_TCK)" \
        'BEGIN {printf "%.0f", t / hz * 1e6 / n}')
    echo "$rps $p99 $cpu"
}

seed_sql_sqlite="
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $players)
INSERT INTO players (id, email, password_hash, display_name, country, created_at)
  SELECT printf('seed%06d', i), printf('seed%06d@bench.example', i), 'x',
         printf('P%d', i), 'DE', 0 FROM n;
INSERT INTO statistics (player_id, name, value, updated_at)
  SELECT id, 'rating', abs(random() % 100000), 0 FROM players;
CREATE TEMP TABLE s (player_id TEXT, token_hash TEXT);
.mode csv
.import $work/sessions.csv s
INSERT INTO sessions (token_hash, player_id, expires_at)
  SELECT token_hash, player_id, 4000000000 FROM s;
"
seed_sql_postgres="
SET client_min_messages = warning;
INSERT INTO players (id, email, password_hash, display_name, country, created_at)
  SELECT format('seed%s', lpad(i::text, 6, '0')), format('seed%s@bench.example', lpad(i::text, 6, '0')),
         'x', format('P%s', i), 'DE', 0 FROM generate_series(1, $players) AS i;
INSERT INTO statistics (player_id, name, value, updated_at)
  SELECT id, 'rating', floor(random() * 100000)::int, 0 FROM players;
CREATE TEMP TABLE s (player_id TEXT, token_hash TEXT);
\\copy s FROM '$work/sessions.csv' WITH (FORMAT csv)
INSERT INTO sessions (token_hash, player_id, expires_at)
  SELECT token_hash, player_id, 4000000000 FROM s;
ANALYZE;
"

echo "Load average before the run: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) processors"
echo
echo "| storage | operation | requests/s | p99 | server CPU per request |"
echo "|---|---|---|---|---|"

bench_storage() {
    local name=$1 db=$2
    start_server "$db"
    stop_server  # the schema exists now
    if [ "$name" = SQLite ]; then
        sqlite3 "${db#sqlite:}" <<<"$seed_sql_sqlite"
    else
        psql -q "$db" <<<"$seed_sql_postgres" >/dev/null
    fi
    start_server "$db"
    if [ "${VORNA_BENCH_WARMUP:-0}" -gt 0 ]; then
        local measured=$seconds
        seconds=$VORNA_BENCH_WARMUP
        run_wrk bench/backend/post_statistic.lua >/dev/null
        seconds=$measured
    fi
    read -r rps p99 cpu < <(run_wrk bench/backend/post_statistic.lua)
    echo "| $name | post a statistic | $rps | $p99 | ${cpu} µs |"
    read -r rps p99 cpu < <(run_wrk bench/backend/top50.lua)
    echo "| $name | read the top 50 | $rps | $p99 | ${cpu} µs |"
    stop_server
}

bench_storage SQLite "sqlite:$work/bench.db"
[ -n "${VORNA_BENCH_SQLITE_ONLY:-}" ] && exit 0
pg_cluster_start
if [ -n "$PG_CLUSTER_URL" ]; then
    bench_storage PostgreSQL "$PG_CLUSTER_URL"
fi

# The peer: a Redis sorted set, ZADD for a post and ZREVRANGE 0 49 for the top 50.
redis_port=$(free_port)
redis-server --port "$redis_port" --bind 127.0.0.1 --save "" --appendonly no \
    --daemonize no >"$work/redis.log" 2>&1 &
pids+=("$!")
sleep 0.5
redis-benchmark -p "$redis_port" -c $connections -n 300000 -r $players -q \
    ZADD rating __rand_int__ "seed:__rand_int__" >/dev/null
redis_row() {
    local label=$1
    shift
    local line
    line=$(redis-benchmark -p "$redis_port" -c $connections -n "$((seconds * 20000))" -r $players \
        --csv "$@" | tail -1)
    # "test","rps","avg","min","p50","p95","p99","max"
    local rps p99
    rps=$(echo "$line" | awk -F'"' '{printf "%.0f", $4}')
    p99=$(echo "$line" | awk -F'"' '{print $14}')
    echo "| Redis sorted set | $label | $rps | ${p99}ms | |"
}
redis_row "ZADD (post)" ZADD rating __rand_int__ "seed:__rand_int__"
redis_row "ZREVRANGE 0 49 WITHSCORES (top 50)" ZREVRANGE rating 0 49 WITHSCORES
