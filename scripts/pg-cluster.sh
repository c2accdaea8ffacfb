#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL 15 cluster for the tests:
#   scripts/pg-cluster.sh <command> [args...]
# The cluster lives in a fresh temporary folder and listens only on a unix socket in that
# folder (no TCP port, so it never meets another cluster on this machine); it is stopped and
# removed when this script exits. The command gets POPTOWER_TEST_PG, a libpq connection string
# for an empty database "poptower_test". initdb refuses to run as root, so as root the cluster
# runs as the "postgres" user. When the cluster cannot start the command runs without it (its
# PostgreSQL tests skip), except under CI=true, where that fails the run.
set -euo pipefail

PGBIN="${PGBIN:-/usr/lib/postgresql/15/bin}"
dir="$(mktemp -d /tmp/poptower-pg.XXXXXX)"
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
  chown postgres: "$dir"
fi

stop_cluster() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as_owner[@]}" "$PGBIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 ||
      "${as_owner[@]}" "$PGBIN/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}
trap stop_cluster EXIT

start_cluster() {
  # The socket's file name holds the port number; the port itself is never opened.
  local port=5432
  "${as_owner[@]}" "$PGBIN/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 \
    --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || return 1
  "${as_owner[@]}" "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -p $port -c max_connections=200" \
    start >/dev/null || return 1
  "${as_owner[@]}" "$PGBIN/createdb" -h "$dir" -p "$port" -U postgres poptower_test || return 1
  export POPTOWER_TEST_PG="host=$dir port=$port user=postgres dbname=poptower_test"
}

if ! start_cluster; then
  echo "pg-cluster: PostgreSQL did not start in $dir:" >&2
  cat "$dir/initdb.log" "$dir/server.log" 2>/dev/null | tail -20 >&2 || true
  if [ "${CI:-}" = "true" ]; then
    exit 1
  fi
  echo "pg-cluster: running without PostgreSQL; its tests skip" >&2
fi

"$@"
