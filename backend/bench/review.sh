#!/usr/bin/env bash
# Review: the personal-information detector over a 100-page document's text. Prints numbers;
# never fails on a time.
set -euo pipefail
exec bash "$(dirname "$0")/support/bench-binary.sh" tavrimo_review_bench
