#!/usr/bin/env bash
# Prints deploy/nginx.conf.in filled in:
#   deploy/render-nginx.sh PREFIX LISTEN PORT...
# PREFIX is a folder for nginx's pid, logs and buffers; LISTEN the public address:port; each
# PORT a poptower-server on 127.0.0.1.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 PREFIX LISTEN PORT..." >&2
  exit 2
fi
prefix="$1"
listen="$2"
shift 2
servers=""
for port in "$@"; do
  case "$port" in
    '' | *[!0-9]*) echo "render-nginx: not a port: $port" >&2; exit 2 ;;
  esac
  servers+="        server 127.0.0.1:${port};"$'\n'
done
template="$(dirname "$0")/nginx.conf.in"
while IFS= read -r line; do
  case "$line" in
    @SERVERS@) printf '%s' "$servers" ;;
    *) line="${line//@PREFIX@/$prefix}"; printf '%s\n' "${line//@LISTEN@/$listen}" ;;
  esac
done <"$template"
