#!/usr/bin/env bash
# Builds the release preset and runs the game with the embedded local backend.
# Extra arguments go to the game (for example: --offscreen --frames 120 --screenshot shot.png).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target poptower poptower-server
exec build/release/src/app/poptower --data-dir "${POPTOWER_HOME:-$HOME/.local/share/poptower}" "$@"
