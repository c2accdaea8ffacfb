#!/usr/bin/env bash
# Builds the release preset and runs the game with the embedded local backend.
# Extra arguments go to the game (for example: --offscreen --frames 120 --screenshot shot.png);
# relative paths in them are taken from the folder play.sh is called from. The build's own
# output goes to stderr, so `./play.sh --help` prints only the game's help on stdout.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
needs_display=1
for arg in "$@"; do
  case "$arg" in
    --offscreen | --help | -h) needs_display=0 ;;
  esac
done
if [ "$needs_display" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: no display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "  To render without a display:  ./play.sh --offscreen --frames 120 --screenshot shot.png" >&2
  echo "  (add --scene Gallery to look at the front end's gallery; --help lists the rest)" >&2
  exit 1
fi
(
  cd "$here"
  bash scripts/deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$(nproc)" --target poptower poptower-server
) 1>&2
# Run from the caller's folder, so --screenshot, --data-dir and --settings mean what they say.
# The data folder is the game's own choice (--data-dir, POPTOWER_HOME, ~/.local/share/poptower).
exec "$here/build/release/src/app/poptower" "$@"
