#!/usr/bin/env bash
# Builds (in the run flavour's folder) and runs one of the backend's benchmark programs.
#   support/bench-binary.sh <cmake target> [its arguments…]
# TAVRIMO_BENCH_BIN_DIR (optional) names a folder holding already-built programs instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
target=$1
shift
if [ -n "${TAVRIMO_BENCH_BIN_DIR:-}" ]; then
  bin=$TAVRIMO_BENCH_BIN_DIR/$target
else
  bin=$root/build/backend/$target
  [ -f "$root/build/build.ninja" ] && cmake --build "$root/build" --target "$target" >/dev/null
fi
if [ ! -x "$bin" ]; then
  echo "[bench] $bin is missing: run scripts/build.sh run first"
  exit 0
fi
exec "$bin" "$@"
