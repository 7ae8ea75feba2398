// Benchmark: the dashboard with 10,000 open requests. Measures the time from navigation to the
// open-items table being shown (full page load and in-app navigation) and the page's JS heap.
// Prints its numbers; never fails on a time (target: under one second to the table).
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser, CDPSession, Page } from 'playwright-core';
import { addDays, localToday } from '../domain/calendar-date';
import { apiSignIn, graphql, type ApiSession } from '../e2e/support/backend-api';
import { E2E_DEMO_PASSWORD, startBackend, type RunningBackend } from '../e2e/support/backend';
import { launchBrowser } from '../e2e/support/browser';
import { signIn } from '../e2e/support/sign-in';
import { benchLine } from './bench-line';

const TOTAL = 10_000;
const BATCH = 20; // the most root fields the server takes in one document
const IN_FLIGHT = 4;
const REPEATS = 3;
const OFFICER = 'rao@millbrook.example';

let backend: RunningBackend | undefined;
let baseUrl = '';
let browser: Browser;
let closeBrowser: (() => Promise<void>) | undefined;

/** Runs `work` over 0..count-1 with a few calls in flight. */
async function inParallel(count: number, work: (index: number) => Promise<void>): Promise<void> {
  let next = 0;
  await Promise.all(
    Array.from({ length: IN_FLIGHT }, async () => {
      while (next < count) await work(next++);
    }),
  );
}

/**
 * Adds open requests assigned to the officer (so they fill the default "Mine" view), with due
 * dates spread from about ten days overdue to a month ahead so every light is drawn.
 */
async function fillRequests(session: ApiSession, from: number, count: number): Promise<void> {
  const today = localToday();
  await inParallel(Math.ceil(count / BATCH), async (b) => {
    const fields = [];
    for (let i = from + b * BATCH; i < Math.min(from + count, from + (b + 1) * BATCH); i++) {
      // The backend computes the deadlines itself: arrivals a week before the wanted due dates.
      const arrival = addDays(today, (i % 40) - 17);
      fields.push(
        `r${i}: submitRequest(displayId: "REQ-2026-${String(5000 + i).padStart(5, '0')}", status: "intake", requesterName: "Bench requester ${i}", sourceText: "benchmark", channel: "email", arrivalAt: "${arrival}T15:00:00.000Z") { id }`,
      );
    }
    await graphql<Record<string, { id: string }>>(session, `mutation { ${fields.join(' ')} }`);
  });
}

/**
 * Assigns the benchmark requests to the officer. The interface may not change `assignedRao`
 * through `updateRequest`, so the fixture writes it straight into the benchmark's own store
 * (SQLite takes the write beside the running server).
 */
function assignToOfficer(dataDir: string): void {
  const sql = `UPDATE m_Request SET assignedRao = '${OFFICER}' WHERE requesterName LIKE 'Bench requester %' AND assignedRao IS NULL;`;
  execFileSync('sqlite3', ['-cmd', '.timeout 10000', join(dataDir, 'tavrimo.db'), sql]);
}

/** How many benchmark requests the backend already holds. */
async function benchRequestCount(session: ApiSession): Promise<number> {
  let count = 0;
  let nextToken: string | null = null;
  do {
    const page: {
      listRequests: { items: { sourceText: string | null }[]; nextToken: string | null };
    } = await graphql(
      session,
      'query ($nextToken: String) { listRequests(limit: 500, nextToken: $nextToken) { items { sourceText } nextToken } }',
      { nextToken },
    );
    count += page.listRequests.items.filter((r) => r.sourceText === 'benchmark').length;
    nextToken = page.listRequests.nextToken;
  } while (nextToken);
  return count;
}

/**
 * Waits until the open-items table is drawn for at least `rows` items (a long table draws only
 * the rows near the window and states its full length in `aria-rowcount`); answers the page
 * clock then.
 */
async function tableShownAt(page: Page, rows: number): Promise<number> {
  const handle = await page.waitForFunction(
    (n) => {
      const table = document.querySelector('.desk-items table');
      const drawn = table?.querySelectorAll('tbody tr[data-row]').length ?? 0;
      const total = Number(table?.getAttribute('aria-rowcount') ?? 0) - 1;
      return drawn > 0 && Math.max(drawn, total) >= n ? performance.now() : false;
    },
    rows,
    { polling: 'raf', timeout: 120_000 },
  );
  return (await handle.jsonValue()) as number;
}

async function heapUsedMiB(cdp: CDPSession): Promise<number> {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const used = metrics.find((m) => m.name === 'JSHeapUsedSize')?.value ?? 0;
  return used / 1024 / 1024;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
}

const ms = (v: number) => `${v.toFixed(0)} ms`;

beforeAll(async () => {
  // TAVRIMO_BENCH_BASE_URL (with TAVRIMO_BENCH_DATA_DIR) reuses a seeded backend (while profiling); it is filled only up to
  // the benchmark's size, so a second run starts at once.
  if (process.env.TAVRIMO_BENCH_BASE_URL) {
    baseUrl = process.env.TAVRIMO_BENCH_BASE_URL;
  } else {
    backend = await startBackend();
    baseUrl = backend.baseUrl;
  }
  const session = await apiSignIn(baseUrl, OFFICER, E2E_DEMO_PASSWORD);
  const missing = TOTAL - (await benchRequestCount(session));
  if (missing > 0) {
    const started = Date.now();
    await fillRequests(session, TOTAL - missing, missing);
    console.log(`[bench:dashboard] filled ${missing} requests in ${ms(Date.now() - started)}`);
  }
  const dataDir = backend?.dataDir ?? process.env.TAVRIMO_BENCH_DATA_DIR;
  if (dataDir) assignToOfficer(dataDir);
  else console.log('[bench:dashboard] TAVRIMO_BENCH_DATA_DIR not set: requests stay unassigned');
  ({ browser, close: closeBrowser } = await launchBrowser());
});

afterAll(async () => {
  await closeBrowser?.();
  await backend?.stop();
});

it('measures the dashboard with 10,000 open requests', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await signIn(page, baseUrl, OFFICER);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');

  const fullLoads: number[] = [];
  for (let i = 0; i < REPEATS; i++) {
    await page.goto(`${baseUrl}/intake`);
    await page.goto(`${baseUrl}/dashboard`);
    fullLoads.push(await tableShownAt(page, TOTAL));
  }
  const rows = await page.locator('.desk-items tbody tr[data-row]').count();
  const listed =
    Number((await page.locator('.desk-items table').getAttribute('aria-rowcount')) ?? 0) - 1;

  const inApp: number[] = [];
  for (let i = 0; i < REPEATS; i++) {
    await page
      .getByRole('navigation', { name: 'Primary' })
      .getByRole('link', { name: 'Intake' })
      .click();
    await page.getByRole('form', { name: 'New request' }).waitFor();
    const before = await page.evaluate(() => performance.now());
    await page
      .getByRole('navigation', { name: 'Primary' })
      .getByRole('link', { name: 'Home' })
      .click();
    inApp.push((await tableShownAt(page, TOTAL)) - before);
  }

  const heap = await heapUsedMiB(cdp);
  console.log(`[bench:dashboard] open items listed: ${listed}, rows drawn: ${rows}`);
  console.log(
    `[bench:dashboard] page load → table shown: median ${ms(median(fullLoads))} (runs: ${fullLoads.map(ms).join(', ')})`,
  );
  console.log(
    `[bench:dashboard] in-app navigation → table shown: median ${ms(median(inApp))} (runs: ${inApp.map(ms).join(', ')})`,
  );
  console.log(`[bench:dashboard] JS heap used after load (after GC): ${heap.toFixed(1)} MiB`);
  console.log(`[bench:dashboard] target: under 1000 ms to the table`);
  console.log(benchLine('dashboard.page-load-to-table', median(fullLoads), 'ms', '<1000'));
  console.log(benchLine('dashboard.in-app-to-table', median(inApp), 'ms', '<1000'));
  console.log(benchLine('dashboard.js-heap', heap, 'MiB'));
  await context.close();
});
