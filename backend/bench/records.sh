#!/usr/bin/env bash
# Records copies: a 20-page Word document converted for its review copy (target 10 s), and the
# text layer of a 50-page blacked-out copy read from its pictures (target 60 s).
# Prints numbers; never fails on a time.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
exec bash "$(dirname "$0")/support/bench-binary.sh" tavrimo_records_bench "$root"
