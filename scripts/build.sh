#!/usr/bin/env bash
# Builds the interface and both C++ programs into one build directory.
#   scripts/build.sh test  → build-test/ (Debug, address and undefined-behaviour sanitizers)
#   scripts/build.sh run   → build/      (RelWithDebInfo)
# TAVRIMO_OUTPUTS (optional) names the backend configuration document baked into the interface.
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-run}
case "$flavour" in
  test) dir=build-test; cmake_flags=(-DCMAKE_BUILD_TYPE=Debug -DTAVRIMO_SANITIZE=ON) ;;
  run) dir=build; cmake_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIMO_SANITIZE=OFF) ;;
  *) echo "usage: $0 test|run" >&2; exit 2 ;;
esac

jobs=$(nproc 2>/dev/null || echo 2)
# A build folder made earlier with another generator cannot be reused: start it afresh.
if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
  rm -rf "$dir"
fi
(cd ui && npx vite build --logLevel warn)
cmake -S . -B "$dir" -G Ninja "${cmake_flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
