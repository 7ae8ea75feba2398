// Benchmark: the request log over 10,000 requests (first rows on screen, a filter, a sort, the
// spreadsheet of every row) and the timeline of a request with 500 events. Prints its numbers;
// never fails on a time (targets: first rows under 1 s, filter or sort under 100 ms, the
// spreadsheet under 2 s, the timeline drawn under 500 ms).
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { apiSignIn, graphql, type ApiSession } from '../e2e/support/backend-api';
import { E2E_DEMO_PASSWORD, startBackend, type RunningBackend } from '../e2e/support/backend';
import { launchBrowser } from '../e2e/support/browser';
import { signIn } from '../e2e/support/sign-in';
import { benchLine } from './bench-line';

const TOTAL = 10_000;
const EVENTS = 500;
const BATCH = 20; // the most root fields the server takes in one document
const IN_FLIGHT = 4;
const OFFICER = 'rao@millbrook.example';

let backend: RunningBackend | undefined;
let baseUrl = '';
let dataDir = '';
let browser: Browser;
let closeBrowser: (() => Promise<void>) | undefined;

async function inParallel(count: number, work: (index: number) => Promise<void>): Promise<void> {
  let next = 0;
  await Promise.all(
    Array.from({ length: IN_FLIGHT }, async () => {
      while (next < count) await work(next++);
    }),
  );
}

async function requestCount(session: ApiSession): Promise<number> {
  let count = 0;
  let nextToken: string | null = null;
  do {
    const page: { listRequests: { items: { id: string }[]; nextToken: string | null } } =
      await graphql(
        session,
        'query ($nextToken: String) { listRequests(limit: 500, nextToken: $nextToken) { items { id } nextToken } }',
        { nextToken },
      );
    count += page.listRequests.items.length;
    nextToken = page.listRequests.nextToken;
  } while (nextToken);
  return count;
}

/** Adds requests until the agency holds `TOTAL`, arrivals spread over the past year. */
async function fillRequests(session: ApiSession, count: number): Promise<void> {
  const base = Date.now();
  await inParallel(Math.ceil(count / BATCH), async (b) => {
    const fields = [];
    for (let i = b * BATCH; i < Math.min(count, (b + 1) * BATCH); i++) {
      const arrival = new Date(base - (i % 365) * 86_400_000).toISOString();
      fields.push(
        `r${i}: submitRequest(displayId: "REQ-2025-${String(10000 + i)}", status: "intake", requesterName: "Log bench ${i}", sourceText: "log benchmark", channel: "email", arrivalAt: "${arrival}") { id }`,
      );
    }
    await graphql(session, `mutation { ${fields.join(' ')} }`);
  });
}

/**
 * Gives one request `EVENTS` review and release events by copying one stored event row (every
 * column, so the store's own fields stay valid) with new ids, types and dates.
 */
function addEvents(requestId: string): void {
  const db = join(dataDir, 'tavrimo.db');
  const sqlite = (sql: string) =>
    execFileSync('sqlite3', ['-cmd', '.timeout 10000', db, sql], { encoding: 'utf8' });
  const columns = sqlite("SELECT name FROM pragma_table_info('m_Event');")
    .split('\n')
    .map((c) => c.trim())
    .filter(Boolean);
  const types = ['file.uploaded', 'file.cleared', 'file.withheld', 'release.sent'];
  const chosen = columns.map((c) => {
    if (c === 'id') return `'bench-ev-' || n.i`;
    if (c === 'seq') return `(SELECT MAX(seq) FROM m_Event) + n.i`;
    if (c === 'requestId') return `'${requestId}'`;
    if (c === 'type')
      return `CASE n.i % 4 ${types.map((t, i) => `WHEN ${i} THEN '${t}'`).join(' ')} END`;
    if (c === 'occurredAt')
      return `strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (n.i % 120) || ' days')`;
    return `e."${c}"`;
  });
  sqlite(
    `DELETE FROM m_Event WHERE id LIKE 'bench-ev-%';
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${EVENTS})
     INSERT INTO m_Event (${columns.map((c) => `"${c}"`).join(', ')})
     SELECT ${chosen.join(', ')} FROM n, (SELECT * FROM m_Event LIMIT 1) e;`,
  );
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
}

/** Page clock at the moment `predicate` first holds (checked every frame). */
async function when(page: Page, predicate: string): Promise<number> {
  const handle = await page.waitForFunction(
    (source) => (new Function(`return (${source})`)() ? performance.now() : false),
    predicate,
    { polling: 'raf', timeout: 120_000 },
  );
  return (await handle.jsonValue()) as number;
}

const STATUS = `document.querySelector('.log-bar [role=status]')?.textContent ?? ''`;
const FIRST_ROW = `document.querySelector('.log-table tbody tr[data-row] td')?.textContent ?? ''`;

beforeAll(async () => {
  if (process.env.TAVRIMO_BENCH_BASE_URL) {
    baseUrl = process.env.TAVRIMO_BENCH_BASE_URL;
    dataDir = process.env.TAVRIMO_BENCH_DATA_DIR ?? '';
  } else {
    backend = await startBackend();
    baseUrl = backend.baseUrl;
    dataDir = backend.dataDir;
  }
  const session = await apiSignIn(baseUrl, OFFICER, E2E_DEMO_PASSWORD);
  const missing = TOTAL - (await requestCount(session));
  if (missing > 0) await fillRequests(session, missing);
  ({ browser, close: closeBrowser } = await launchBrowser());
});

afterAll(async () => {
  await closeBrowser?.();
  await backend?.stop();
});

it('measures the request log over 10,000 requests', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await signIn(page, baseUrl, OFFICER);

  const firstRows: number[] = [];
  const allRows: number[] = [];
  for (let i = 0; i < 3; i++) {
    await page.goto(`${baseUrl}/intake`);
    await page.getByRole('form', { name: 'New request' }).waitFor();
    const start = await page.evaluate(() => performance.now());
    await page
      .getByRole('navigation', { name: 'Primary' })
      .getByRole('link', { name: 'Requests' })
      .click();
    firstRows.push(
      (await when(page, `document.querySelector('.log-table tbody tr[data-row]')`)) - start,
    );
    allRows.push((await when(page, `/^Showing \\d+ of \\d+ requests$/.test(${STATUS})`)) - start);
  }
  const total = Number(/of (\d+)/.exec((await page.evaluate(STATUS)) as string)?.[1] ?? 0);

  // A filter: the number search narrowed to one request.
  const filters: number[] = [];
  for (let i = 0; i < 3; i++) {
    await page.getByLabel('Request number').fill('');
    await when(page, `${STATUS}.startsWith('Showing ${total} of')`);
    const start = await page.evaluate(() => performance.now());
    await page.getByLabel('Request number').fill('REQ-2025-10042');
    filters.push((await when(page, `${STATUS}.startsWith('Showing 1 of')`)) - start);
  }
  await page.getByLabel('Request number').fill('');
  await when(page, `${STATUS}.startsWith('Showing ${total} of')`);

  // A sort: Status ascending, then back, timed until the first row changes.
  const sorts: number[] = [];
  for (let i = 0; i < 3; i++) {
    const before = (await page.evaluate(FIRST_ROW)) as string;
    const start = await page.evaluate(() => performance.now());
    await page.getByRole('button', { name: i % 2 ? /^Received/ : /^Status/ }).click();
    sorts.push((await when(page, `(${FIRST_ROW}) !== ${JSON.stringify(before)}`)) - start);
  }

  // The spreadsheet of every row: from the press to the file handed to the browser.
  await page.evaluate(() => {
    const original = URL.createObjectURL.bind(URL);
    URL.createObjectURL = (blob: Blob | MediaSource) => {
      (window as unknown as { csvAt: number }).csvAt = performance.now();
      return original(blob);
    };
  });
  const sheets: number[] = [];
  for (let i = 0; i < 3; i++) {
    const download = page.waitForEvent('download');
    const start = await page.evaluate(() => performance.now());
    await page.getByRole('button', { name: /^Download spreadsheet \(\d+\)$/ }).click();
    await download;
    sheets.push(
      ((await page.evaluate(() => (window as unknown as { csvAt: number }).csvAt)) as number) -
        start,
    );
  }

  // The timeline of one request holding 500 events.
  const session = await apiSignIn(baseUrl, OFFICER, E2E_DEMO_PASSWORD);
  const one = await graphql<{ listRequests: { items: { id: string }[] } }>(
    session,
    'query { listRequests(limit: 1) { items { id } } }',
  );
  const requestId = one.listRequests.items[0]?.id ?? '';
  const timelines: number[] = [];
  if (dataDir && requestId) {
    addEvents(requestId);
    for (let i = 0; i < 3; i++) {
      await page.goto(`${baseUrl}/log`);
      await page.getByRole('heading', { name: 'All requests' }).waitFor();
      const start = await page.evaluate(() => performance.now());
      await page.evaluate((id) => {
        history.pushState({}, '', `/requests/${id}/timeline`);
        dispatchEvent(new PopStateEvent('popstate'));
      }, requestId);
      timelines.push(
        (await when(
          page,
          `document.querySelector('.tl-lane .tl-dot') && document.querySelectorAll('.tl-lane').length >= 4`,
        )) - start,
      );
    }
  } else {
    console.log('[bench:request-log] TAVRIMO_BENCH_DATA_DIR not set: no timeline figure');
  }

  const ms = (v: number) => `${v.toFixed(0)} ms`;
  console.log(`[bench:request-log] requests listed: ${total}`);
  console.log(
    `[bench:request-log] first rows: ${firstRows.map(ms).join(', ')}; all rows: ${allRows.map(ms).join(', ')}`,
  );
  console.log(
    `[bench:request-log] filter: ${filters.map(ms).join(', ')}; sort: ${sorts.map(ms).join(', ')}`,
  );
  console.log(
    `[bench:request-log] spreadsheet: ${sheets.map(ms).join(', ')}; timeline: ${timelines.map(ms).join(', ')}`,
  );
  console.log(benchLine('request-log.first-rows', median(firstRows), 'ms', '<1000'));
  console.log(benchLine('request-log.all-rows', median(allRows), 'ms'));
  console.log(benchLine('request-log.filter', median(filters), 'ms', '<100'));
  console.log(benchLine('request-log.sort', median(sorts), 'ms', '<100'));
  console.log(benchLine('request-log.spreadsheet', median(sheets), 'ms', '<2000'));
  console.log(
    benchLine('timeline.500-events', timelines.length ? median(timelines) : null, 'ms', '<500'),
  );
  await context.close();
});
