// Benchmark: administration at size, in an agency of its own on a real backend and headless
// Chromium.
// 1. Bulk import: a 10,000-row tracker export chosen on /import, from choosing the file to the
//    "Import complete" summary (the preview drawn, the import button pressed as soon as it is
//    enabled, every row sent). Target: under 20 seconds.
// 2. Calendar preview: with those 10,000 open requests, one closure day added in Settings →
//    Calendar, from pressing Save to the list of requests whose dates move. Target: under one
//    second. The server call alone is timed from Node as well.
// Prints its numbers; never fails on a time.
import { afterAll, beforeAll, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { apiSignIn, graphql, type ApiSession } from '../e2e/support/backend-api';
import { startBackend, type RunningBackend } from '../e2e/support/backend';
import { launchBrowser } from '../e2e/support/browser';
import { addMember, addTenant } from '../e2e/support/cli';
import { submitSignIn } from '../e2e/support/sign-in';
import { benchLine } from './bench-line';

const ROWS = 10_000;
const PEOPLE = 3_000; // requesters who asked more than once share a profile
const BATCH = 20; // the most root fields the server takes in one document
const IN_FLIGHT = 4;
const PREVIEW_REPEATS = 3;
const PASSWORD = 'Bench-Admin-2026';
// How long the import may run before the benchmark gives up and reports how far it got.
const IMPORT_LIMIT_MS = Number(process.env.TAVRIMO_BENCH_IMPORT_LIMIT_S ?? 900) * 1000;
const ADMIN = 'bench.admin@harwick.example';
// Arrivals on the weekdays of 1–15 December 2026 and a closure day on Monday 21 December, inside
// the response windows of a good part of them (the run prints how many move).
const ARRIVAL_DAYS = [1, 2, 3, 4, 7, 8, 9, 10, 11, 14, 15].map(
  (d) => `2026-12-${String(d).padStart(2, '0')}`,
);
const CLOSURE_DAY = '2026-12-21';
const CHANNELS = ['email', 'Mail', 'walk-in', 'Web', 'phone'];

let backend: RunningBackend;
let browser: Browser;
let closeBrowser: (() => Promise<void>) | undefined;
let session: ApiSession;

/** A tracker export: its own request numbers, requester, e-mail for most, text, date and time. */
function trackerExport(): string {
  const lines = ['Request ID,Requester,Email,Request Text,Date Received,Time,Channel'];
  for (let i = 0; i < ROWS; i++) {
    const person = i % PEOPLE;
    const email = i % 10 < 7 ? `resident${person}@harwick.example` : '';
    const day = ARRIVAL_DAYS[i % ARRIVAL_DAYS.length] ?? '';
    const time = `${String(8 + (i % 9)).padStart(2, '0')}:${String((i * 7) % 60).padStart(2, '0')}`;
    lines.push(
      [
        `HW-2026-${String(i + 1).padStart(5, '0')}`,
        `Resident ${person}`,
        email,
        `"Copies of the ${i % 2 ? 'building' : 'road'} permit file ${i}, with ""final"" approvals"`,
        day,
        time,
        CHANNELS[i % CHANNELS.length],
      ].join(','),
    );
  }
  return lines.join('\r\n') + '\r\n';
}

async function inParallel(count: number, work: (index: number) => Promise<void>): Promise<void> {
  let next = 0;
  await Promise.all(
    Array.from({ length: IN_FLIGHT }, async () => {
      while (next < count) await work(next++);
    }),
  );
}

async function openRequestCount(): Promise<number> {
  let count = 0;
  let nextToken: string | null = null;
  do {
    const page: { listRequests: { items: { status: string }[]; nextToken: string | null } } =
      await graphql(
        session,
        'query ($n: String) { listRequests(limit: 1000, nextToken: $n) { items { status } nextToken } }',
        { n: nextToken },
      );
    count += page.listRequests.items.filter((r) => r.status === 'intake').length;
    nextToken = page.listRequests.nextToken;
  } while (nextToken);
  return count;
}

/** Brings the agency up to ROWS open requests when the import left it short. */
async function topUp(have: number): Promise<void> {
  const missing = ROWS - have;
  if (missing <= 0) return;
  await inParallel(Math.ceil(missing / BATCH), async (b) => {
    const fields = [];
    for (let i = have + b * BATCH; i < Math.min(ROWS, have + (b + 1) * BATCH); i++) {
      const day = ARRIVAL_DAYS[i % ARRIVAL_DAYS.length] ?? '';
      fields.push(
        `r${i}: submitRequest(displayId: "TOP-${i}", status: "intake", requesterName: "Resident ${i}", sourceText: "benchmark", channel: "email", arrivalAt: "${day}T15:00:00.000Z") { id }`,
      );
    }
    await graphql(session, `mutation { ${fields.join(' ')} }`);
  });
}

async function adminPage(): Promise<Page> {
  const page = await (
    await browser.newContext({ viewport: { width: 1280, height: 900 } })
  ).newPage();
  await submitSignIn(page, backend.baseUrl, ADMIN, PASSWORD);
  await page.locator('#main-content').waitFor({ timeout: 60_000 });
  return page;
}

const now = (page: Page) => page.evaluate(() => performance.now());
const seconds = (ms: number) => ms / 1000;

beforeAll(async () => {
  backend = await startBackend({ seed: false });
  const tenantId = addTenant(backend.dataDir, 'Town of Harwick', 'harwick-bench');
  addMember(backend.dataDir, tenantId, ADMIN, ['tenant-admin'], PASSWORD);
  session = await apiSignIn(backend.baseUrl, ADMIN, PASSWORD);
  ({ browser, close: closeBrowser } = await launchBrowser());
});

afterAll(async () => {
  await closeBrowser?.();
  await backend?.stop();
});

it('imports a 10,000-row spreadsheet', async () => {
  const csv = Buffer.from(trackerExport());
  const page = await adminPage();
  await page.goto(`${backend.baseUrl}/import`);
  const field = page.getByLabel(/^Drop a CSV or Excel workbook here/);
  await field.waitFor();

  const start = await now(page);
  await field.setInputFiles({ name: 'tracker-export.csv', mimeType: 'text/csv', buffer: csv });
  const button = page.getByRole('button', { name: `Import ${ROWS} requests` });
  await button.waitFor({ timeout: 600_000 });
  const previewed = await now(page);
  await button.click({ timeout: 600_000 });
  try {
    // Polled a few times a second on the status lines only: a text locator would search the
    // whole 10,000-row preview table on every animation frame, competing with the import itself.
    await page.waitForFunction(
      () =>
        Array.from(document.querySelectorAll('[role="status"]')).some((el) =>
          (el.textContent ?? '').includes('Import complete'),
        ),
      null,
      { polling: 250, timeout: IMPORT_LIMIT_MS },
    );
  } catch (error) {
    const reached = await page.getByText(/ of \d+ processed/).textContent();
    console.log(`[bench:admin] import unfinished after ${IMPORT_LIMIT_MS / 1000} s: ${reached}`);
    console.log(benchLine('import.10000-rows', null, 's', '<20'));
    throw error;
  }
  const done = await now(page);

  const summary = (await page.getByText(/\d+ imported, \d+ failed\./).textContent()) ?? '';
  console.log(`[bench:admin] import summary: ${summary.trim()}`);
  console.log(
    `[bench:admin] import: file → preview ${seconds(previewed - start).toFixed(2)} s, ` +
      `preview → summary ${seconds(done - previewed).toFixed(2)} s`,
  );
  expect(summary).toContain(`${ROWS} imported, 0 failed.`);
  console.log(benchLine('import.10000-rows-to-preview', seconds(previewed - start), 's'));
  console.log(benchLine('import.10000-rows', seconds(done - start), 's', '<20'));
  await page.context().close();
}, 3_600_000);

it('previews a closure day over 10,000 open requests', async () => {
  await topUp(await openRequestCount());

  // The server call alone, as the Calendar section sends it.
  const calls: number[] = [];
  let moved = 0;
  for (let i = 0; i < PREVIEW_REPEATS; i++) {
    const before = performance.now();
    const answer = await graphql<{ updateBusinessCalendar: string }>(
      session,
      'mutation ($d: [String]) { updateBusinessCalendar(closureDays: $d, preview: true) }',
      { d: [CLOSURE_DAY] },
    );
    calls.push(performance.now() - before);
    moved = (JSON.parse(answer.updateBusinessCalendar) as { moved: unknown[] }).moved.length;
  }
  console.log(`[bench:admin] calendar preview lists ${moved} moved requests`);

  const page = await adminPage();
  await page.goto(`${backend.baseUrl}/admin`);
  await page.getByRole('heading', { name: 'Administration' }).waitFor();
  await page.getByRole('tab', { name: 'Calendar' }).click();
  const panel = page.getByRole('tabpanel');
  await panel.getByLabel('Closure day').fill(CLOSURE_DAY);
  await panel.getByRole('button', { name: 'Add day' }).click();
  const shown: number[] = [];
  for (let i = 0; i < PREVIEW_REPEATS; i++) {
    const start = await now(page);
    await panel.getByRole('button', { name: 'Save', exact: true }).click();
    const handle = await page.waitForFunction(
      () =>
        document.querySelector('[aria-label="Dates that will move"] tbody tr')
          ? performance.now()
          : false,
      undefined,
      { polling: 'raf', timeout: 600_000 },
    );
    shown.push(((await handle.jsonValue()) as number) - start);
    await panel.getByRole('button', { name: 'Cancel' }).click();
    await page.getByRole('region', { name: 'Dates that will move' }).waitFor({ state: 'detached' });
  }
  const median = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)] ?? NaN;
  console.log(`[bench:admin] preview call: ${calls.map((c) => c.toFixed(0)).join(', ')} ms`);
  console.log(`[bench:admin] Save → list shown: ${shown.map((c) => c.toFixed(0)).join(', ')} ms`);
  console.log(benchLine('calendar.preview-call-10000-open', median(calls), 'ms'));
  console.log(benchLine('calendar.preview-10000-open', median(shown), 'ms', '<1000'));
  await page.context().close();
});
