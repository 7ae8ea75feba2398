#!/usr/bin/env bash
# Sets up, builds and runs Tavrimo: the backend with a seeded demo agency, then the desktop
# program. Without a display it prints the interface's address and keeps serving.
#   TAVRIMO_DATA  data directory (default: ~/.local/share/tavrimo-demo)
#   TAVRIMO_PORT  backend port (default: 8787)
set -euo pipefail
cd "$(dirname "$0")/.."
data=${TAVRIMO_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/tavrimo-demo}
port=${TAVRIMO_PORT:-8787}
url="http://127.0.0.1:$port"
backend=build/backend/tavrimo_backend
mkdir -p "$data"
data=$(cd "$data" && pwd)

# The backend first: the interface's configuration document comes from it. Then the interface
# is built once for this backend, and the desktop program that embeds it.
bash scripts/build.sh backend
# The help text is read whole first: `--help | grep -q` under pipefail fails at random when grep
# stops reading before the backend finished writing (the backend then dies of SIGPIPE).
help_text=$("$backend" --help 2>&1 || true)
has() { grep -q "^  $1" <<< "$help_text"; }

seed_note=""
if has seed-demo; then
  if [ ! -f "$data/.demo-seeded" ]; then
    # The demo password is printed once by the seed; keep it (readable by this user only) so
    # later runs can show it again.
    (umask 077; "$backend" seed-demo --data "$data" > "$data/demo-sign-in.txt")
    touch "$data/.demo-seeded"
  fi
  seed_note=$(cat "$data/demo-sign-in.txt" 2>/dev/null || true)
fi
outputs=""
if has config; then
  "$backend" config --data "$data" --url "$url" > "$data/amplify_outputs.json"
  outputs="$data/amplify_outputs.json"
fi
TAVRIMO_OUTPUTS="$outputs" bash scripts/build.sh run

"$backend" serve --data "$data" --listen "127.0.0.1:$port" --ui "$PWD/build/ui-dist" &
backend_pid=$!
trap 'kill $backend_pid 2>/dev/null || true' EXIT INT TERM
# Wait until it answers (a busy machine may take a while); give up only when it exits.
until curl -fsS "$url/health" >/dev/null 2>&1; do
  kill -0 $backend_pid 2>/dev/null || { echo "the backend did not start" >&2; exit 1; }
  sleep 0.1
done

echo
echo "Tavrimo interface: $url/"
[ -n "$seed_note" ] && printf '%s\n' "$seed_note"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/host/tavrimo_shell ]; then
  build/host/tavrimo_shell
else
  echo "No display: open the address above in a browser. Press Ctrl+C to stop."
  wait $backend_pid
fi
