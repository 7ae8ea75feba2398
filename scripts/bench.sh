#!/usr/bin/env bash
# Benchmarks (never part of the tests): each prints its measurements; none fails on a time.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh run
# Benchmarks measure the release build, never the sanitized test build.
export TAVRIMO_BACKEND_BIN="$PWD/build/backend/tavrimo_backend"
for b in bench/*.sh host/bench/*.sh backend/bench/*.sh; do
  [ -f "$b" ] || continue
  echo "==> $b"
  bash "$b" || echo "(benchmark $b failed)"
done
(cd ui && for s in $(node -e 'const p=require("./package.json");console.log(Object.keys(p.scripts).filter(k=>k.startsWith("bench:")).join(" "))'); do
  echo "==> npm run $s"; npm run --silent "$s" || echo "(benchmark $s failed)"; done)
