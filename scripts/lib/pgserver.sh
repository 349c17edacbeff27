# A private PostgreSQL server for the tests and the benchmark: initdb in a
# temporary folder, trust authentication, listening on a loopback port only,
# stopped by pg_stop. As root it runs as the postgres user (runuser).
# Sets TAVRIN_TEST_PGHOST, TAVRIN_TEST_PGPORT, TAVRIN_TEST_PGUSER when it runs;
# when TAVRIN_TEST_PGHOST is already set, that server is used and none started.

pg_bin() {
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$d" ] && echo "$d"
}

pg_start() {
  if [ -n "${TAVRIN_TEST_PGHOST:-}" ]; then
    echo "PostgreSQL for the tests: ${TAVRIN_TEST_PGHOST}:${TAVRIN_TEST_PGPORT:-5432}"
    return 0
  fi
  local bin; bin=$(pg_bin) || true
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "PostgreSQL server not found; database tests run on SQLite only" >&2
    return 0
  fi
  PG_DIR=$(mktemp -d /tmp/tavrin-pg.XXXXXX)
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres:postgres "$PG_DIR"
    as=(runuser -u postgres --)
  fi
  local port
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()' 2>/dev/null || echo 55432)
  "${as[@]}" "$bin/initdb" -D "$PG_DIR/data" -U tavrin --auth=trust -E UTF8 --no-locale >"$PG_DIR/initdb.log" 2>&1 || {
    echo "initdb failed:"; cat "$PG_DIR/initdb.log"; return 1; }
  "${as[@]}" "$bin/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $PG_DIR -c fsync=off -c max_connections=200" start >/dev/null || {
    echo "PostgreSQL did not start:"; cat "$PG_DIR/server.log"; return 1; }
  PG_AS=("${as[@]}")
  PG_BINDIR=$bin
  export TAVRIN_TEST_PGHOST=127.0.0.1 TAVRIN_TEST_PGPORT=$port TAVRIN_TEST_PGUSER=tavrin
  echo "private PostgreSQL on 127.0.0.1:$port"
}

pg_stop() {
  if [ -n "${PG_DIR:-}" ] && [ -d "$PG_DIR/data" ]; then
    "${PG_AS[@]}" "$PG_BINDIR/pg_ctl" -D "$PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$PG_DIR"
  fi
}
