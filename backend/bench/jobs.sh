#!/usr/bin/env bash
# Background file work: unpacking a 1,000-message mailbox (children per second, peak memory) and
# searchRequestFiles over 10,000 indexed files. Prints numbers; never fails on a time.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${TAVRIMO_JOBS_BENCH_BIN:-$root/build/backend/tavrimo_jobs_bench}"
if [ -z "${TAVRIMO_JOBS_BENCH_BIN:-}" ] && [ -f "$root/build/build.ninja" ]; then
  cmake --build "$root/build" --target tavrimo_jobs_bench >/dev/null
fi
if [ ! -x "$bin" ]; then
  echo "[bench] $bin is missing: run scripts/build.sh run first"
  exit 0
fi
"$bin"
