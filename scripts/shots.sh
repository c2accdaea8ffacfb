#!/usr/bin/env bash
# Builds what the screenshot tour needs (release preset) and writes one PNG per screen into
# OUT_DIR (default: shots/ in the folder this is called from). It plays offscreen against its
# own server in a temporary folder, so no display is needed and no player data is touched.
#   scripts/shots.sh [OUT_DIR] [WIDTHxHEIGHT]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-shots}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
(
  cd "$here"
  bash scripts/deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$(nproc)" --target poptower-shots
) 1>&2
exec "$here/build/release/tools/poptower-shots" "$out" "${@:2}"
