#!/usr/bin/env bash
# Review copies: stamping a 50-page PDF (each page text and a small picture), best of three.
# Prints numbers; never fails on a time.
set -euo pipefail
exec bash "$(dirname "$0")/support/bench-binary.sh" tavrimo_render_bench
