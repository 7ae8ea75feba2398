// Benchmark: listAll of 10,000 requests through the aws-amplify data client (500 a page),
// single-record get latency and throughput on loopback, and the server's peak memory.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, it } from 'vitest';
import { fetchAuthSession } from 'aws-amplify/auth';
import { configure, dataClient, signInAs, type DataClient, type Row } from './client';
import { backendBinary, startSeededBackend, type SeededBackend } from './harness';
import { benchLine } from '../bench/bench-line';

const TOTAL = 10_000;
let backend: SeededBackend;
let client: DataClient;
let accessToken = '';

/** Many concurrent gets from a load generator that is not the bottleneck (wrk, when installed). */
function wrkThroughput(ids: string[]): string {
  if (spawnSync('wrk', ['--version']).error)
    return '[bench] get throughput (wrk): skipped, wrk is not installed';
  const dir = mkdtempSync(join(tmpdir(), 'tavrimo-bench-'));
  try {
    const idsFile = join(dir, 'ids.txt');
    writeFileSync(idsFile, ids.join('\n'));
    const connections = '32';
    const script = resolve(
      dirname(fileURLToPath(import.meta.url)),
      '../../backend/bench/wrk-get.lua',
    );
    const run = spawnSync(
      'wrk',
      ['-t2', `-c${connections}`, '-d5s', '-s', script, backend.outputs.data.url],
      {
        encoding: 'utf8',
        timeout: 60_000,
        env: {
          ...process.env,
          TAVRIMO_BENCH_IDS: idsFile,
          TAVRIMO_BENCH_TOKEN: accessToken,
          TAVRIMO_BENCH_CONNECTIONS: connections,
        },
      },
    );
    const lines = run.stdout
      .split('\n')
      .filter((l) => l.startsWith('[bench]') || l.startsWith('BENCH '));
    return lines.join('\n') || `[bench] wrk failed: ${run.stderr}`;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function graphql(
  token: string,
  query: string,
  variables: Record<string, unknown> = {},
): Promise<unknown> {
  const response = await fetch(backend.outputs.data.url, {
    method: 'POST',
    headers: { 'content-type': 'application/json', authorization: token },
    body: JSON.stringify({ query, variables }),
  });
  const body = (await response.json()) as { errors?: { message: string }[] };
  if (body.errors?.length) throw new Error(body.errors[0].message);
  return body;
}

function serverPeakMemoryKiB(): number | null {
  // The server is the newest tavrimo_backend serving on our port; read its high-water mark.
  const port = new URL(backend.baseUrl).port;
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (cmd.includes(backendBinary()) && cmd.includes(`127.0.0.1:${port}`)) {
        const status = readFileSync(`/proc/${pid}/status`, 'utf8');
        const kib = /VmHWM:\s+(\d+) kB/.exec(status)?.[1];
        return kib ? Number(kib) : null;
      }
    } catch {
      // process went away
    }
  }
  return null;
}

beforeAll(async () => {
  backend = await startSeededBackend();
  configure(backend.outputs);
  await signInAs('rao@millbrook.example', backend.password);
  client = dataClient();
  const token = (await fetchAuthSession()).tokens?.accessToken?.toString() ?? '';
  accessToken = token;
  // Fill up with 20 submissions per request document (aliases), as fast as the server takes them.
  const existing = 42;
  const started = Date.now();
  for (let made = existing; made < TOTAL; made += 20) {
    const fields = Array.from(
      { length: Math.min(20, TOTAL - made) },
      (_, i) =>
        `r${i}: submitRequest(requesterName: "Bench ${made + i}", sourceText: "benchmark", channel: "email") { id }`,
    );
    await graphql(token, `mutation { ${fields.join(' ')} }`);
  }
  console.log(`[bench] filled ${TOTAL - existing} requests in ${Date.now() - started} ms`);
});

afterAll(async () => {
  await backend?.stop();
});

it('measures listAll, get latency and throughput', async () => {
  const t0 = performance.now();
  let pages = 0;
  let rows: Row[] = [];
  let token: string | undefined;
  do {
    const page = await client.models.Request.list({ limit: 500, nextToken: token });
    if (page.errors?.length) throw new Error(page.errors[0].message);
    rows = rows.concat(page.data);
    token = page.nextToken ?? undefined;
    pages += 1;
  } while (token);
  const listMs = performance.now() - t0;
  console.log(
    `[bench] listAll: ${rows.length} requests in ${pages} pages, ${listMs.toFixed(0)} ms`,
  );
  console.log(benchLine('data.listAll-10000', listMs, 'ms'));

  const ids = rows.slice(0, 1000).map((r) => r.id);
  const latencies: number[] = [];
  for (const id of ids.slice(0, 300)) {
    const s = performance.now();
    await client.models.Request.get({ id });
    latencies.push(performance.now() - s);
  }
  latencies.sort((a, b) => a - b);
  const pct = (p: number) =>
    latencies[Math.min(latencies.length - 1, Math.floor(p * latencies.length))].toFixed(2);
  console.log(
    `[bench] get latency (sequential, n=${latencies.length}): p50 ${pct(0.5)} ms, p95 ${pct(0.95)} ms, p99 ${pct(0.99)} ms`,
  );
  console.log(benchLine('data.get-p95', Number(pct(0.95)), 'ms'));

  const concurrency = 16;
  const t1 = performance.now();
  let next = 0;
  await Promise.all(
    Array.from({ length: concurrency }, async () => {
      while (next < ids.length) {
        const id = ids[next++];
        await client.models.Request.get({ id });
      }
    }),
  );
  const seconds = (performance.now() - t1) / 1000;
  console.log(
    `[bench] get throughput (${concurrency} in flight): ${(ids.length / seconds).toFixed(0)} requests/s`,
  );
  console.log(benchLine('data.get-throughput-client', ids.length / seconds, 'req/s'));
  console.log(wrkThroughput(ids));
  const peak = serverPeakMemoryKiB();
  console.log(`[bench] server peak memory (VmHWM): ${peak === null ? 'unknown' : `${peak} kB`}`);
  console.log(benchLine('data.server-peak-memory', peak === null ? null : peak / 1024, 'MiB'));
});
