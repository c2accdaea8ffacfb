#!/usr/bin/env bash
# Tries the standalone backend on one machine: a throwaway PostgreSQL cluster, the schema
# migrated once, N poptower-server processes over it and nginx in front on one address.
#   deploy/try-local.sh [N] [LISTEN]        (defaults: 2 processes, 127.0.0.1:8080)
# SERVER_BIN names the server binary (default: the release build, else the dev build);
# POPTOWER_PG_CONNECTIONS, when set, is each server's storage connections (one LISTEN on top).
# Everything stops, and the cluster's folder goes, on Ctrl-C.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" != "--inside-cluster" ]; then
  exec bash "$root/scripts/pg-cluster.sh" bash "$0" --inside-cluster "$@"
fi
shift
count="${1:-2}"
listen="${2:-127.0.0.1:8080}"
if [ -z "${POPTOWER_TEST_PG:-}" ]; then
  echo "try-local: PostgreSQL did not start" >&2
  exit 1
fi
bin="${SERVER_BIN:-}"
for candidate in "$root/build/release/src/app/poptower-server" "$root/build/dev/src/app/poptower-server"; do
  if [ -z "$bin" ] && [ -x "$candidate" ]; then bin="$candidate"; fi
done
if [ -z "$bin" ]; then
  echo "try-local: build poptower-server first (or set SERVER_BIN)" >&2
  exit 1
fi

# The servers read the standard PG* variables: no password is on any command line.
for pair in $POPTOWER_TEST_PG; do
  case "$pair" in
    host=*) export PGHOST="${pair#host=}" ;;
    port=*) export PGPORT="${pair#port=}" ;;
    user=*) export PGUSER="${pair#user=}" ;;
    dbname=*) export PGDATABASE="${pair#dbname=}" ;;
  esac
done

work="$(mktemp -d /tmp/poptower-try.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$bin" admin --storage postgres migrate
# Every process signs Play Games codes with the same secret.
head -c 32 /dev/urandom >"$work/playgames.secret"
chmod 600 "$work/playgames.secret"

ports=()
for i in $(seq 1 "$count"); do
  "$bin" --storage postgres --playgames-secret "$work/playgames.secret" --port 0 \
    --trusted-proxy 127.0.0.1 >"$work/server$i.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    if grep -q "listening on" "$work/server$i.log"; then break; fi
    sleep 0.1
  done
  port="$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server$i.log")"
  if [ -z "$port" ]; then
    echo "try-local: server $i did not start:" >&2
    cat "$work/server$i.log" >&2
    exit 1
  fi
  ports+=("$port")
done

mkdir -p "$work/nginx"
bash "$root/deploy/render-nginx.sh" "$work/nginx" "$listen" "${ports[@]}" >"$work/nginx/nginx.conf"
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pids+=($!)
echo "try-local: $count servers (ports ${ports[*]}) behind http://$listen; Ctrl-C stops"
wait
