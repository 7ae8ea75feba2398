// Review at the desk: a reviewer clears two files in bulk, finds a name across one request's
// files with the full-text search and keeps every matching file private in one action, and works
// through an unpacked mailbox, and opens a file's logged preview: a stamped copy drawn in the
// page. Each screen is checked with axe.
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { expectAccessible } from './support/accessibility';
import {
  apiSignIn,
  graphql,
  uploadRequestFile,
  waitForCleanScan,
  type ApiSession,
} from './support/backend-api';
import { E2E_DEMO_PASSWORD } from './support/backend';
import { launchBrowser } from './support/browser';
import { keepScreenshot } from './support/screenshots';
import { signIn } from './support/sign-in';

const REVIEWER = 'reviewer@millbrook.example';
const REQUEST = 'demo-request-1002';
const run = Date.now().toString(36);

interface FileRow {
  id: string;
  state: string | null;
  scanState: string | null;
  containerState: string | null;
}

function upload(
  session: ApiSession,
  name: string,
  contentType: string,
  text: string,
): Promise<string> {
  return uploadRequestFile(session, {
    requestId: REQUEST,
    name,
    bytes: Buffer.from(text),
    contentType,
  });
}

async function fileRow(session: ApiSession, id: string): Promise<FileRow> {
  const data = await graphql<{ getFileNode: FileRow }>(
    session,
    'query ($id: ID!) { getFileNode(id: $id) { id state scanState containerState } }',
    { id },
  );
  return data.getFileNode;
}

async function cardOf(page: Page, name: string) {
  const card = page.getByRole('article', { name });
  await card.waitFor({ timeout: 30_000 });
  return card;
}

describe('review queue', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  let session: ApiSession;
  const baseUrl = inject('baseUrl');

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
    session = await apiSignIn(baseUrl, REVIEWER, E2E_DEMO_PASSWORD);
  });
  afterAll(async () => {
    await close?.();
  });

  it('clears two files in bulk, then withholds every file naming a person in one action', async () => {
    const minutes = await upload(
      session,
      `minutes-${run}.txt`,
      'text/plain',
      'Board minutes: roads and parks.\n',
    );
    const budget = await upload(
      session,
      `budget-${run}.txt`,
      'text/plain',
      'Budget table for 2026.\n',
    );
    const name = `Quillfeather${run}`;
    const first = await upload(
      session,
      `report-a-${run}.txt`,
      'text/plain',
      `Witness: ${name} saw it.\n`,
    );
    const second = await upload(
      session,
      `report-b-${run}.txt`,
      'text/plain',
      `Call ${name} back.\n`,
    );
    for (const id of [minutes, budget, first, second]) await waitForCleanScan(session, id);

    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, REVIEWER);
    await page.goto(`${baseUrl}/review`);
    await page.getByRole('heading', { name: 'Files to review' }).waitFor();
    await expectAccessible(page, 'files to review');

    for (const file of [`minutes-${run}.txt`, `budget-${run}.txt`]) {
      await (
        await cardOf(page, file)
      )
        .getByRole('checkbox', { name: `Select ${file} for bulk actions` })
        .check();
    }
    const bar = page.getByRole('region', { name: 'Bulk actions' });
    await bar.getByText('2 selected').waitFor();
    await bar.getByRole('button', { name: 'OK to release' }).click();
    await bar.getByRole('button', { name: 'Apply to 2' }).click();
    await page.getByText('2 files set to “ok to release”').waitFor({ timeout: 30_000 });
    expect((await fileRow(session, minutes)).state).toBe('cleared');
    expect((await fileRow(session, budget)).state).toBe('cleared');

    // The reviewer takes one clearance back: the file waits for a decision again.
    const decided = page.getByRole('region', { name: /^Decided recently/ });
    await expectAccessible(page, 'decided recently');
    await decided.getByRole('button', { name: `Undo decision on minutes-${run}.txt` }).click();
    await expect
      .poll(async () => (await fileRow(session, minutes)).state, { timeout: 30_000 })
      .toBe('internal_pending_review');
    await cardOf(page, `minutes-${run}.txt`);

    const search = page.getByRole('region', { name: /Search this request/ });
    // Other specs may leave files of other requests waiting too: search the one these came to.
    if ((await search.getByLabel('Request').count()) > 0) {
      await search.getByLabel('Request').selectOption({ value: REQUEST });
    }
    await search.getByLabel('Words to find').fill(name);
    await expect
      .poll(
        async () => {
          await search.getByRole('button', { name: 'Search' }).click();
          return search.getByText(/of \d+ files? matched\./).count();
        },
        { timeout: 60_000, interval: 1_000 },
      )
      .toBeGreaterThan(0);
    await search.getByRole('button', { name: 'Select all 2 matched files' }).click();
    await search.getByRole('radio', { name: "Keep private — don't release" }).check();
    await search
      .getByRole('checkbox', { name: /Unwarranted invasion of personal privacy/ })
      .check();
    await expectAccessible(page, 'request search with hits');
    await search.getByRole('button', { name: 'Apply to 2 files' }).click();
    await page
      .getByText("2 files set to “keep private — don't release”")
      .waitFor({ timeout: 30_000 });
    expect((await fileRow(session, first)).state).toBe('withheld');
    expect((await fileRow(session, second)).state).toBe('withheld');
    await context.close();
  });

  it('opens the logged preview: a stamped copy drawn in the page', async () => {
    const name = `notice-${run}.txt`;
    const id = await upload(session, name, 'text/plain', 'Public notice: the bridge closes.\n');
    await waitForCleanScan(session, id);
    // What the server hands out is a stamped PDF copy, never the stored original.
    const grant = await graphql<{ getFileRenderUrl: string }>(
      session,
      'mutation ($id: ID!) { getFileRenderUrl(fileNodeId: $id, renderKind: "preview") }',
      { id },
    );
    const answer = JSON.parse(grant.getFileRenderUrl) as {
      url: string;
      contentType: string;
      watermarked: boolean;
    };
    expect(answer).toMatchObject({ contentType: 'application/pdf', watermarked: true });
    const copy = Buffer.from(await (await fetch(answer.url)).arrayBuffer());
    expect(copy.subarray(0, 5).toString('latin1')).toBe('%PDF-');

    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, REVIEWER);
    await page.goto(`${baseUrl}/review`);
    await (await cardOf(page, name)).getByRole('button', { name: 'Preview' }).click();
    const dialog = page.getByRole('dialog', { name: `Preview: ${name}` });
    // Drawn, or an answer that says why not: a refusal fails here with the screen's own words.
    const drawn = dialog.getByText('1 page', { exact: true });
    await drawn
      .or(dialog.getByRole('alert'))
      .or(dialog.getByText('Preview not ready yet'))
      .waitFor({ timeout: 90_000 });
    expect(await drawn.count(), await dialog.innerText()).toBe(1);
    // The page was drawn: its text and stamp leave dark pixels on the white sheet.
    const dark = await dialog.getByRole('img', { name: 'Page 1 of 1' }).evaluate((element) => {
      const canvas = element as HTMLCanvasElement;
      const pixels = canvas.getContext('2d')?.getImageData(0, 0, canvas.width, canvas.height).data;
      let count = 0;
      for (let i = 0; pixels && i < pixels.length; i += 4) if ((pixels[i] ?? 255) < 128) count += 1;
      return count;
    });
    expect(dark).toBeGreaterThan(100);
    await expectAccessible(page, 'file preview');
    await keepScreenshot(page, 'file-preview');
    await context.close();
  }, 150_000);

  it('works through an unpacked mailbox', async () => {
    const mbox = [
      'From alice@example.org Mon Jan  6 09:00:00 2025',
      'From: Alice <alice@example.org>',
      'To: clerk@town.example',
      `Subject: Paving ${run}`,
      'Date: Mon, 6 Jan 2025 09:00:00 +0000',
      '',
      'Please pave Elm Street.',
      '',
      'From bob@example.org Tue Jan  7 09:00:00 2025',
      'From: Bob <bob@example.org>',
      'To: clerk@town.example',
      `Subject: Lights ${run}`,
      'Date: Tue, 7 Jan 2025 09:00:00 +0000',
      '',
      'The lights are out.',
      '',
    ].join('\n');
    const box = await upload(session, `inbox-${run}.mbox`, 'application/mbox', mbox);
    await expect
      .poll(async () => (await fileRow(session, box)).containerState, {
        timeout: 90_000,
        interval: 1_000,
      })
      .toBe('exploded');

    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, REVIEWER);
    await page.goto(`${baseUrl}/review/inbox/${box}`);
    await page.getByRole('heading', { name: `inbox-${run}.mbox` }).waitFor({ timeout: 30_000 });
    await page.getByText('0 of 2 reviewed').waitFor();
    await expectAccessible(page, 'mailbox view');

    await page.getByLabel('Show by sender').selectOption({ label: 'Alice <alice@example.org>' });
    const messages = page.getByRole('navigation', { name: 'Messages' });
    await expect.poll(() => messages.getByRole('listitem').count()).toBe(1);
    await page.getByLabel('Show by sender').selectOption({ label: 'All senders' });

    await messages.getByRole('checkbox', { name: `Select Paving ${run} for bulk actions` }).check();
    await messages.getByRole('checkbox', { name: `Select Lights ${run} for bulk actions` }).check();
    const bar = page.getByRole('region', { name: 'Bulk actions' });
    await bar.getByRole('button', { name: 'OK to release' }).click();
    await bar.getByRole('button', { name: 'Apply to 2' }).click();
    await page.getByText('2 files set to “ok to release”').waitFor({ timeout: 30_000 });
    await page.getByText('2 of 2 reviewed').waitFor();
    await page.getByRole('link', { name: 'Ready to release →' }).waitFor();
    await context.close();
  });
});
