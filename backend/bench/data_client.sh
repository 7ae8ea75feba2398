#!/usr/bin/env bash
# Data service through the real aws-amplify client: listAll of 10,000 requests, get latency and
# throughput on loopback, server peak memory; answering every member of a 2,000-request campaign.
# Prints numbers; never fails on a time.
set -euo pipefail
cd "$(dirname "$0")/../../ui"
export TAVRIMO_BACKEND_BIN="${TAVRIMO_BACKEND_BIN:-$(cd .. && pwd)/build/backend/tavrimo_backend}"
npx vitest run --config vitest.bench-data.config.ts --reporter=verbose 2>&1 | grep -E '\[bench\]|^BENCH |FAIL|Error' || true
