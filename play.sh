#!/usr/bin/env bash
# Builds the release preset and runs the game with the embedded local backend.
# Extra arguments go to the game (for example: --offscreen --frames 120 --screenshot shot.png).
set -euo pipefail
cd "$(dirname "$0")"
offscreen=0
for arg in "$@"; do [ "$arg" = "--offscreen" ] && offscreen=1; done
if [ "$offscreen" = 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: no display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "  To render without a display:  ./play.sh --offscreen --frames 120 --screenshot shot.png" >&2
  echo "  (add --scene Gallery to look at the front end's gallery)" >&2
  exit 1
fi
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target poptower poptower-server
exec build/release/src/app/poptower --data-dir "${POPTOWER_HOME:-$HOME/.local/share/poptower}" "$@"
