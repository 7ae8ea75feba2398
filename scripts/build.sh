#!/usr/bin/env bash
# Builds one flavour of Tavrimo into its own build directory.
#   scripts/build.sh test     → build-test/: Debug with address and undefined-behaviour
#                               sanitizers, every test executable; interface in ui/dist
#   scripts/build.sh run      → build/: RelWithDebInfo, no tests: the backend, the interface
#                               in build/ui-dist, the desktop program that embeds it
#   scripts/build.sh backend  → build/: only the run flavour's backend (it prints the
#                               configuration document the interface is built with)
# TAVRIMO_OUTPUTS (optional) names the backend configuration document baked into the interface.
# The interface is rebuilt only when its sources, packages or that document changed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
flavour=${1:-run}
case "$flavour" in
  test)
    dir=build-test
    ui_out=$root/ui/dist
    cmake_flags=(-DCMAKE_BUILD_TYPE=Debug -DTAVRIMO_SANITIZE=ON -DTAVRIMO_BUILD_TESTS=ON) ;;
  run | backend)
    dir=build
    ui_out=$root/build/ui-dist
    cmake_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIMO_SANITIZE=OFF -DTAVRIMO_BUILD_TESTS=OFF) ;;
  *) echo "usage: $0 test|run|backend" >&2; exit 2 ;;
esac
# Line tables only (-g1): backtraces and sanitizer reports keep file and line, and compiling
# takes about 30 % less time than with full debug information. A build folder of your own
# (plain `cmake -S . -B …`) keeps the usual -g for a debugger.
cmake_flags+=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  -DTAVRIMO_UI_DIST="$ui_out" -DTAVRIMO_UI_BUILT_LATER=ON)

jobs=$(nproc 2>/dev/null || echo 2)

configure() {
  # A build folder made earlier with another generator cannot be reused: start it afresh.
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  # Configured before with the same settings: Ninja itself re-runs CMake when a CMakeLists.txt
  # changed, so only a change of settings needs this step.
  local settings="${cmake_flags[*]}"
  if [ -f "$dir/build.ninja" ] && [ "$(cat "$dir/.tavrimo-settings" 2>/dev/null)" = "$settings" ]; then
    return
  fi
  cmake -S . -B "$dir" -G Ninja "${cmake_flags[@]}" >/dev/null
  echo "$settings" > "$dir/.tavrimo-settings"
}

# A digest of everything the interface build reads: sources, styles, static files, the
# package lock, the build configuration and the backend configuration document. Tests and
# their fixtures are left out; they never reach the built files.
interface_key() {
  {
    (cd ui && find . \( -path ./node_modules -o -path ./dist -o -path ./e2e -o -path ./conformance \
        -o -path ./bench -o -path ./test-results \) -prune -o -type f \
        ! -name '*.test.ts' ! -name '*.test.tsx' ! -name '*.bench.ts' -print0 |
      LC_ALL=C sort -z | xargs -0 sha256sum)
    echo "out $ui_out"
    if [ -n "${TAVRIMO_OUTPUTS:-}" ]; then sha256sum < "$TAVRIMO_OUTPUTS"; else echo "no backend"; fi
  } | sha256sum | cut -d' ' -f1
}

build_interface() {
  local stamp=$dir/ui-build.key key
  key=$(interface_key)
  # The stamp also holds the built page's digest, so a build made by hand is not mistaken
  # for this one.
  if [ -f "$ui_out/index.html" ] && [ -f "$stamp" ] &&
    [ "$(cat "$stamp")" = "$key $(sha256sum < "$ui_out/index.html" | cut -d' ' -f1)" ]; then
    echo "interface: up to date"
    return
  fi
  echo "interface: building"
  # NODE_ENV from the caller's shell would otherwise pick React's development build.
  (cd ui && NODE_ENV=production TAVRIMO_UI_OUT="$ui_out" npx vite build --logLevel warn)
  mkdir -p "$dir"
  echo "$key $(sha256sum < "$ui_out/index.html" | cut -d' ' -f1)" > "$stamp"
}

host_enabled() { grep -q '^TAVRIMO_BUILD_HOST:BOOL=ON$' "$dir/CMakeCache.txt"; }

case "$flavour" in
  test)
    # No backend configuration here: the interface first, so the host is configured with it.
    build_interface
    configure
    cmake --build "$dir" -j "$jobs"
    ;;
  backend)
    configure
    cmake --build "$dir" -j "$jobs" --target tavrimo_backend
    ;;
  run)
    configure
    cmake --build "$dir" -j "$jobs" --target tavrimo_backend
    build_interface
    if host_enabled; then cmake --build "$dir" -j "$jobs" --target tavrimo_shell; fi
    ;;
esac
