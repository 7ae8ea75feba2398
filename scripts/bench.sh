#!/usr/bin/env bash
# Runs every benchmark against the release build and ends with one summary table. Benchmarks
# print measurements and never fail on a time. Each prints, per figure, one line
#   BENCH <name> <figure> <unit> <target>        (target `-` when there is none)
# which this script gathers; a benchmark that ends without any such line shows as failed.
#   scripts/bench.sh [word]   only the benchmarks whose label contains `word`
#   TAVRIMO_BENCH_NO_BUILD=1  use what is built already (for repeated runs while measuring)
set -uo pipefail
cd "$(dirname "$0")/.."
filter=${1:-}

# The benchmark list: label, then the command (run from the repository root).
benchmarks=()
for b in backend/bench/*.sh host/bench/run.sh; do
  [ -f "$b" ] && benchmarks+=("$b|bash $b")
done
for s in $(cd ui && node -e 'const p=require("./package.json");console.log(Object.keys(p.scripts).filter(k=>k.startsWith("bench:")).join(" "))'); do
  benchmarks+=("ui $s|cd ui && npm run --silent $s")
done

selected=()
for entry in "${benchmarks[@]}"; do
  [[ -z "$filter" || "${entry%%|*}" == *"$filter"* ]] && selected+=("$entry")
done
if [ "${#selected[@]}" -eq 0 ]; then
  echo "no benchmark matches '$filter'" >&2
  exit 2
fi

# Benchmarks measure the release build, never the sanitized test build. The interface that
# `make run` built is reused as it is (the desktop program's benchmark embeds a copy); only
# without one is it built, with no backend configuration.
if [ -z "${TAVRIMO_BENCH_NO_BUILD:-}" ]; then
  set -e
  bash scripts/build.sh backend
  [ -f build/ui-dist/index.html ] || bash scripts/build.sh run
  set +e
fi
export TAVRIMO_BACKEND_BIN="$PWD/build/backend/tavrimo_backend"
export TAVRIMO_UI_DIST="$PWD/build/ui-dist"

work=$(mktemp -d /tmp/tavrimo-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
table=$work/table
: > "$table"
for entry in "${selected[@]}"; do
  label=${entry%%|*}
  command=${entry#*|}
  echo
  echo "==> $label"
  bash -c "$command" 2>&1 | tee "$work/out"
  status=${PIPESTATUS[0]}
  # Colour codes and carriage returns stripped, only well-formed lines kept.
  lines=$(sed -e 's/\x1b\[[0-9;]*m//g' -e 's/\r$//' "$work/out" |
    grep -E '^BENCH [^ ]+ [^ ]+ [^ ]+ [^ ]+$' || true)
  if [ -n "$lines" ]; then
    printf '%s\n' "$lines" | while read -r _ name figure unit target; do
      printf '%s\t%s %s\t%s\t%s\n' "$name" "$figure" "$unit" "$target" "$label" >> "$table"
    done
  fi
  if [ "$status" -ne 0 ] || [ -z "$lines" ]; then
    printf '%s\t%s\t%s\t%s\n' "($label)" "no figures (exit $status)" "-" "$label" >> "$table"
  fi
done

echo
echo "Benchmark summary (the machine's load affects every figure)"
{
  printf 'benchmark\tfigure\ttarget\tsource\n'
  cat "$table"
} | awk -F'\t' '{ for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } n = NR }
  END { for (r = 1; r <= n; r++) printf "%-*s  %-*s  %-*s  %s\n", w[1], cell[r, 1], w[2], cell[r, 2], w[3], cell[r, 3], cell[r, 4] }'
