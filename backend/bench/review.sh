#!/usr/bin/env bash
# Review: the personal-information detector over a 100-page document's text. Prints numbers;
# never fails on a time.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${TAVRIMO_REVIEW_BENCH_BIN:-$root/build/backend/tavrimo_review_bench}"
if [ -z "${TAVRIMO_REVIEW_BENCH_BIN:-}" ] && [ -f "$root/build/build.ninja" ]; then
  cmake --build "$root/build" --target tavrimo_review_bench >/dev/null
fi
if [ ! -x "$bin" ]; then
  echo "[bench] $bin is missing: run scripts/build.sh run first"
  exit 0
fi
"$bin"
