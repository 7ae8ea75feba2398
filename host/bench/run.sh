#!/usr/bin/env bash
# Benchmark (not a test): cold start to first paint and memory of tavrimo_shell next to
# WebKitGTK's MiniBrowser showing the same page (the built interface plus a paint probe).
# Usage: host/bench/run.sh [runs]      (make bench / cmake --build … --target shell_bench)
# Builds a Release host embedding the probed page in build-host-bench/, runs both under Xvfb.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
runs="${1:-5}"
[[ "$runs" =~ ^[0-9]+$ ]] || runs=5
minibrowser=/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser
work="$(mktemp -d /tmp/tavrimo-shell-bench.XXXXXX)"
trap '[[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

# The interface as `make run` builds it, else the test build's.
ui_dist="${TAVRIMO_UI_DIST:-}"
if [[ -z "$ui_dist" ]]; then
  for candidate in "$root/build/ui-dist" "$root/ui/dist"; do
    [[ -f "$candidate/index.html" ]] && { ui_dist="$candidate"; break; }
  done
fi
[[ -n "$ui_dist" && -f "$ui_dist/index.html" ]] || { echo "bench: build the interface first (scripts/build.sh run)" >&2; exit 2; }
page="$root/build-host-bench/probed-ui"
rm -rf "$page" && mkdir -p "$page" && cp -r "$ui_dist/." "$page/"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# The probe reports the wall-clock time of the first frame painted after the interface
# rendered to the bench's own HTTP server (which also serves the page to MiniBrowser).
probe='<script>addEventListener("load",()=>requestAnimationFrame(()=>requestAnimationFrame(()=>fetch("http://127.0.0.1:'"$port"'/__paint?t="+Math.round(performance.timeOrigin+performance.now()),{mode:"no-cors"}))));</script>'
python3 - "$page/index.html" "$probe" <<'PY'
import sys
path, probe = sys.argv[1], sys.argv[2]
text = open(path).read()
open(path, 'w').write(text.replace('</head>', probe + '</head>', 1))
PY
if [[ -f "$root/build-host-bench/CMakeCache.txt" ]] &&
  ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$root/build-host-bench/CMakeCache.txt"; then
  rm -rf "$root/build-host-bench/CMakeCache.txt" "$root/build-host-bench/CMakeFiles"
fi
cmake -S "$root" -B "$root/build-host-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIMO_SANITIZE=OFF \
  -DTAVRIMO_BUILD_TESTS=OFF -DTAVRIMO_UI_DIST="$page" >/dev/null
cmake --build "$root/build-host-bench" -j2 --target tavrimo_shell >/dev/null
shell_bin="$root/build-host-bench/host/tavrimo_shell"

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 & xvfb=$!
until [[ -s "$work/display" ]]; do
  kill -0 "$xvfb" 2>/dev/null || { echo "bench: Xvfb did not start" >&2; exit 2; }
  sleep 0.1
done
display=":$(head -n1 "$work/display")"
export DISPLAY="$display" HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  XDG_DATA_HOME="$work/data"
mkdir -p "$HOME"
export BENCH_RUNS="$runs" BENCH_SHELL="$shell_bin" BENCH_MINI="$minibrowser" BENCH_PORT="$port" BENCH_PAGE="$page"
dbus-run-session -- python3 "$here/measure.py" 2> >(grep -v -e dbus-daemon -e SpiRegistry >&2)
