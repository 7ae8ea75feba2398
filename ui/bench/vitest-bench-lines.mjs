// Turns a `vitest bench --outputJson` report into the summary lines `make bench` collects:
//   node bench/vitest-bench-lines.mjs <report.json> <name> <target>
// prints `BENCH <name> <median> ms <target>` for the report's first benchmark.
/* global process, console */
import { readFileSync } from 'node:fs';

const [file, name, target = '-'] = process.argv.slice(2);
if (!file || !name) {
  console.error('usage: vitest-bench-lines.mjs <report.json> <name> [target]');
  process.exit(2);
}
const report = JSON.parse(readFileSync(file, 'utf8'));
const first = report.files?.[0]?.groups?.[0]?.benchmarks?.[0];
const median = first?.median ?? first?.mean;
console.log(`BENCH ${name} ${typeof median === 'number' ? median.toFixed(2) : 'n/a'} ms ${target}`);
