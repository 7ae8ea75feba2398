#!/usr/bin/env bash
# Background file work: unpacking a 1,000-message mailbox (children per second, peak memory) and
# searchRequestFiles over 10,000 indexed files. Prints numbers; never fails on a time.
set -euo pipefail
exec bash "$(dirname "$0")/support/bench-binary.sh" tavrimo_jobs_bench
