#!/usr/bin/env bash
# Builds the dev preset (sanitizers on) and runs every test in parallel.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake --preset dev
cmake --build --preset dev -j"$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The PostgreSQL tests get a throwaway cluster for this run.
bash scripts/pg-cluster.sh ctest --test-dir build/dev -j"$(nproc)" --output-on-failure --timeout 300 "$@"
