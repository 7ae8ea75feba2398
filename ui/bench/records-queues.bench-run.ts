// Benchmark: the two records queues at size. The triage screen with 2,000 new requests and 30
// departments (time from navigation to the queue's first rows), and the review queue with 5,000
// files waiting for review (time to the list's first cards and its count line). Seeds a real
// backend through GraphQL and measures in headless Chromium. Prints its numbers; never fails
// on a time (target: under one second for each).
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { apiSignIn, graphql, type ApiSession } from '../e2e/support/backend-api';
import { E2E_DEMO_PASSWORD, startBackend, type RunningBackend } from '../e2e/support/backend';
import { launchBrowser } from '../e2e/support/browser';
import { signIn } from '../e2e/support/sign-in';
import { benchLine } from './bench-line';

const REQUESTS = 2_000;
const DEPARTMENTS = 30;
const FILES = 5_000;
const FILE_REQUESTS = 50; // the files are spread over this many of the requests
const BATCH = 20; // the most root fields the server takes in one document
const IN_FLIGHT = 4;
const REPEATS = 3;
const OFFICER = 'rao@millbrook.example';
const MARK = 'records-queue-benchmark';

let backend: RunningBackend | undefined;
let baseUrl = '';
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

/** Runs `field(i)` for i in 0..count-1, BATCH root fields per document; answers every result. */
async function batched<T>(
  session: ApiSession,
  count: number,
  field: (i: number) => string,
): Promise<T[]> {
  const out: T[] = new Array<T>(count);
  await inParallel(Math.ceil(count / BATCH), async (b) => {
    const first = b * BATCH;
    const indexes = Array.from({ length: Math.min(BATCH, count - first) }, (_, k) => first + k);
    const data = await graphql<Record<string, T>>(
      session,
      `mutation { ${indexes.map((i) => `f${i}: ${field(i)}`).join(' ')} }`,
    );
    for (const i of indexes) out[i] = data[`f${i}`] as T;
  });
  return out;
}

async function listAll(session: ApiSession, listField: string, fields: string) {
  const items: Record<string, unknown>[] = [];
  let nextToken: string | null = null;
  do {
    const page: Record<string, { items: Record<string, unknown>[]; nextToken: string | null }> =
      await graphql(
        session,
        `query ($n: String) { ${listField}(limit: 500, nextToken: $n) { items { ${fields} } nextToken } }`,
        { n: nextToken },
      );
    items.push(...page[listField]!.items);
    nextToken = page[listField]!.nextToken;
  } while (nextToken);
  return items;
}

/** Fills the backend up to the benchmark's size, so a reused backend starts at once. */
async function seed(session: ApiSession): Promise<void> {
  const departments = (await listAll(session, 'listDepartments', 'id name')).filter((d) =>
    String(d.name).startsWith('Bench department '),
  );
  const tenantId = String(
    (
      await graphql<{ listTenants: { items: { id: string }[] } }>(
        session,
        '{ listTenants { items { id } } }',
      )
    ).listTenants.items[0]?.id,
  );
  const missingDepts = DEPARTMENTS - departments.length;
  if (missingDepts > 0) {
    await batched(
      session,
      missingDepts,
      (i) =>
        `createDepartment(input: {tenantId: "${tenantId}", name: "Bench department ${departments.length + i}", slug: "bench-${departments.length + i}"}) { id }`,
    );
  }
  let requests = (await listAll(session, 'listRequests', 'id sourceText')).filter(
    (r) => r.sourceText === MARK,
  );
  const missingRequests = REQUESTS - requests.length;
  if (missingRequests > 0) {
    await batched(
      session,
      missingRequests,
      (i) =>
        `submitRequest(status: "intake", requesterName: "Bench requester ${requests.length + i}", sourceText: "${MARK}", channel: "email") { id }`,
    );
    requests = (await listAll(session, 'listRequests', 'id sourceText')).filter(
      (r) => r.sourceText === MARK,
    );
  }
  const holders = requests.slice(0, FILE_REQUESTS).map((r) => String(r.id));
  const files = (await listAll(session, 'listFileNodes', 'id name')).filter((f) =>
    String(f.name).startsWith('bench-file-'),
  );
  const missingFiles = FILES - files.length;
  if (missingFiles > 0) {
    await batched(
      session,
      missingFiles,
      (i) =>
        `createFileNode(requestId: "${holders[(files.length + i) % holders.length]}", name: "bench-file-${files.length + i}.pdf", contentType: "application/pdf", size: ${1000 + i}) { id }`,
    );
  }
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
}

const ms = (v: number) => `${v.toFixed(0)} ms`;

/** Navigates from another screen and answers the page clock once `shown` holds. */
async function timeTo(page: Page, path: string, shown: () => unknown): Promise<number> {
  await page.goto(`${baseUrl}/intake`);
  await page.getByRole('form', { name: 'New request' }).waitFor();
  const before = await page.evaluate(() => performance.now());
  await page.evaluate((to) => {
    window.history.pushState(null, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, path);
  const handle = await page.waitForFunction(shown, undefined, { polling: 'raf', timeout: 120_000 });
  return ((await handle.jsonValue()) as number) - before;
}

beforeAll(async () => {
  if (process.env.TAVRIMO_BENCH_BASE_URL) {
    baseUrl = process.env.TAVRIMO_BENCH_BASE_URL;
  } else {
    backend = await startBackend();
    baseUrl = backend.baseUrl;
  }
  const session = await apiSignIn(baseUrl, OFFICER, E2E_DEMO_PASSWORD);
  const started = Date.now();
  await seed(session);
  console.log(`[bench:records] seeded in ${ms(Date.now() - started)}`);
  ({ browser, close: closeBrowser } = await launchBrowser());
});

afterAll(async () => {
  await closeBrowser?.();
  await backend?.stop();
});

it('measures the triage and review queues at size', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await signIn(page, baseUrl, OFFICER);

  const triage: number[] = [];
  const review: number[] = [];
  for (let i = 0; i < REPEATS; i++) {
    triage.push(
      await timeTo(page, '/triage', () =>
        document.querySelector('table.triage-queue tbody tr.row-link') ? performance.now() : false,
      ),
    );
    review.push(
      await timeTo(page, '/review', () =>
        document.querySelector('article.rv-card') &&
        /\d/.test(document.querySelector('.rv-count[role="status"]')?.textContent ?? '')
          ? performance.now()
          : false,
      ),
    );
  }
  const count = await page.locator('.rv-count[role="status"]').textContent();
  const cards = await page.locator('article.rv-card').count();
  console.log(`[bench:records] review count line: ${count}; cards drawn: ${cards}`);
  console.log(`[bench:records] triage → queue shown: ${triage.map(ms).join(', ')}`);
  console.log(`[bench:records] review → list shown: ${review.map(ms).join(', ')}`);
  console.log(benchLine('triage.2000-requests-to-queue', median(triage), 'ms', '<1000'));
  console.log(benchLine('review.5000-files-to-list', median(review), 'ms', '<1000'));
  await context.close();
});
