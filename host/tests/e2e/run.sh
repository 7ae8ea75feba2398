#!/usr/bin/env bash
# End-to-end test of the desktop host: runs the real tavrimo_shell under Xvfb with a private
# session bus (with a notification daemon on it), driven through WebKitWebDriver.
# Usage: run.sh [path/to/tavrimo_shell]   — exits non-zero on failure.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
shell_bin="$(realpath "${1:-$here/../../../build-host/host/tavrimo_shell}")"
[[ -x "$shell_bin" ]] || { echo "e2e: no executable at $shell_bin" >&2; exit 2; }

work="$(mktemp -d /tmp/tavrimo-shell-e2e.XXXXXX)"
cleanup() {
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ "${KEEP_E2E_DIR:-}" == 1 ]] || rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients, so runs
# side by side never share one and nothing waits a fixed time.
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
until [[ -s "$work/display" ]]; do
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "e2e: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
  sleep 0.1
done
display=":$(head -n1 "$work/display")"

export DISPLAY="$display"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME"
export TAVRIMO_E2E_WORK="$work" TAVRIMO_SHELL_BIN="$shell_bin"

dbus-run-session -- bash -c '
  set -u
  dbus-monitor --session "interface=org.freedesktop.Notifications,member=Notify" >"$TAVRIMO_E2E_WORK/notify.log" 2>&1 &
  monitor=$!
  /usr/lib/notification-daemon/notification-daemon >"$TAVRIMO_E2E_WORK/daemon.log" 2>&1 &
  daemon=$!
  port=$(python3 -c "import socket; s=socket.socket(); s.bind((\"127.0.0.1\", 0)); print(s.getsockname()[1])")
  WebKitWebDriver --port="$port" >"$TAVRIMO_E2E_WORK/webdriver.log" 2>&1 &
  driver=$!
  status=0
  python3 "'"$here"'/e2e.py" "http://127.0.0.1:$port" || status=$?
  kill $driver $daemon $monitor 2>/dev/null
  wait $driver $daemon $monitor 2>/dev/null
  exit $status
' 2> >(grep -v -e "dbus-daemon" -e "SpiRegistry" >&2)
