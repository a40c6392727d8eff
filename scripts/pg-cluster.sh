# Sourced by scripts/test.sh and bench/backend.sh: a throwaway PostgreSQL cluster in a
# temporary folder, listening on 127.0.0.1 only. pg_cluster_start sets PG_CLUSTER_URL (empty
# when PostgreSQL is not installed); pg_cluster_stop stops it and removes the folder.
pg_bin=/usr/lib/postgresql/15/bin
PG_CLUSTER_URL=""
pg_cluster_dir=""

pg_cluster_start() {
    if [ ! -x "$pg_bin/initdb" ]; then
        echo "PostgreSQL not installed ($pg_bin): its tests are skipped" >&2
        return 0
    fi
    pg_cluster_dir=$(mktemp -d "${TMPDIR:-/tmp}/vorna-pg.XXXXXX")
    local run=()
    # The server refuses to run as root.
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody "$pg_cluster_dir"
        run=(runuser -u nobody --)
    fi
    local port
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    if ! "${run[@]}" "$pg_bin/initdb" -D "$pg_cluster_dir/data" -U vorna --auth=trust -E UTF8 \
            >"$pg_cluster_dir/initdb.log" 2>&1 ||
       ! "${run[@]}" "$pg_bin/pg_ctl" -D "$pg_cluster_dir/data" -l "$pg_cluster_dir/server.log" -w \
            -o "-h 127.0.0.1 -p $port -k $pg_cluster_dir -c fsync=off -c max_connections=400" \
            start >/dev/null; then
        echo "could not start a PostgreSQL cluster; its tests are skipped:" >&2
        cat "$pg_cluster_dir"/*.log >&2 || true
        rm -rf "$pg_cluster_dir"
        pg_cluster_dir=""
        return 0
    fi
    PG_CLUSTER_URL="postgresql://vorna@127.0.0.1:$port/postgres"
}

pg_cluster_stop() {
    [ -n "$pg_cluster_dir" ] || return 0
    local run=()
    [ "$(id -u)" -eq 0 ] && run=(runuser -u nobody --)
    "${run[@]}" "$pg_bin/pg_ctl" -D "$pg_cluster_dir/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$pg_cluster_dir"
    pg_cluster_dir=""
}
