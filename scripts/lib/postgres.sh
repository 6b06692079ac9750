# A private PostgreSQL server for tests and the demo: its own folder under /tmp, trust
# authentication on 127.0.0.1 and a socket, the first free port from 5433. Sourced by the
# scripts; pg_start sets PG_DIR and PG_PORT, pg_stop stops and removes it.

pg_bin() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [ -n "$dir" ] || { echo "PostgreSQL server binaries not found (scripts/setup)" >&2; return 1; }
    echo "$dir"
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

as_pg_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

pg_start() {
    local bin
    bin=$(pg_bin)
    PG_DIR=$(mktemp -d /tmp/zenta-pg.XXXXXX)
    chmod 755 "$PG_DIR"
    mkdir -p "$PG_DIR/data" "$PG_DIR/sock"
    [ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$PG_DIR"
    PG_PORT=5433
    while port_in_use "$PG_PORT"; do PG_PORT=$((PG_PORT + 1)); done
    as_pg_owner "$bin/initdb" -D "$PG_DIR/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
    as_pg_owner "$bin/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/log" -w -t 60 \
        -o "-k $PG_DIR/sock -p $PG_PORT -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off -c max_connections=200" \
        start >/dev/null
    export PG_DIR PG_PORT
}

pg_stop() {
    [ -n "${PG_DIR:-}" ] || return 0
    as_pg_owner "$(pg_bin)/pg_ctl" -D "$PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$PG_DIR"
    PG_DIR=
}
