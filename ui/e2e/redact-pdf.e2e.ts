// Blacking out a PDF: a reviewer opens the editor from the review queue, draws a box over a
// name, and saves. The server verifies the copy, pairs it with the original and locks the
// original; the copy alone is releasable. The editor is checked with axe.
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser } from 'playwright-core';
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
  pairedRedactedId: string | null;
  pairedOriginalId: string | null;
}

/** One Letter page with the name at a known place (baseline 700 pt, 24 pt type). */
async function letterNamingSomeone(name: string): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const page = doc.addPage([612, 792]);
  page.drawText(`Witness: ${name}`, { x: 72, y: 700, size: 24, font });
  page.drawText('The road was closed at noon.', { x: 72, y: 600, size: 18, font });
  return doc.save();
}

function upload(
  session: ApiSession,
  name: string,
  bytes: Uint8Array,
  contentType = 'application/pdf',
): Promise<string> {
  return uploadRequestFile(session, { requestId: REQUEST, name, bytes, contentType });
}

async function readyForBlackingOut(session: ApiSession, id: string) {
  await waitForCleanScan(session, id);
  await graphql(
    session,
    'mutation ($f: ID!) { transitionFileNode(fileId: $f, expectedState: "internal_pending_review", to: "needs_redaction") }',
    { f: id },
  );
}

async function fileRow(session: ApiSession, id: string): Promise<FileRow> {
  const data = await graphql<{ getFileNode: FileRow }>(
    session,
    'query ($id: ID!) { getFileNode(id: $id) { id state scanState pairedRedactedId pairedOriginalId } }',
    { id },
  );
  return data.getFileNode;
}

describe('black out a PDF', () => {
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

  it('boxes a name, saves a verified copy and locks the original', async () => {
    const fileName = `witness-${run}.pdf`;
    const original = await upload(session, fileName, await letterNamingSomeone('Quillfeather'));
    await readyForBlackingOut(session, original);

    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, REVIEWER);
    await page.goto(`${baseUrl}/review#rv-redact`);
    const card = page.getByRole('article', { name: fileName });
    await card.waitFor({ timeout: 30_000 });
    await card.getByRole('button', { name: 'Black out (document)' }).click();

    const dialog = page.getByRole('dialog', { name: `Black out · ${fileName}` });
    await dialog.waitFor();
    const surface = dialog.getByRole('group', { name: /^Page 1\./ });
    await surface.waitFor({ timeout: 30_000 });
    await expectAccessible(page, 'black-out editor');

    // The name sits between about 66 and 98 points from the top of the page.
    const shown = await surface.boundingBox();
    if (!shown) throw new Error('the page is not shown');
    const scale = shown.width / 612;
    await page.mouse.move(shown.x + 60 * scale, shown.y + 60 * scale);
    await page.mouse.down();
    await page.mouse.move(shown.x + 420 * scale, shown.y + 106 * scale, { steps: 5 });
    await page.mouse.up();
    await dialog.getByText('1 area blacked out').waitFor();
    await dialog.getByText('Page 1 of 1 · 1 box on this page').waitFor();
    await expectAccessible(page, 'black-out editor with a box');
    await keepScreenshot(page, 'redact-pdf-editor');

    await dialog.getByRole('button', { name: 'Save blacked-out copy' }).click();
    await dialog.waitFor({ state: 'detached', timeout: 60_000 });

    const locked = await fileRow(session, original);
    expect(locked.state).toBe('locked_internal');
    expect(locked.pairedRedactedId).toBeTruthy();
    const copy = await fileRow(session, locked.pairedRedactedId!);
    expect(copy).toMatchObject({
      state: 'redacted',
      pairedOriginalId: original,
      pairedRedactedId: null,
    });
    // The queue no longer offers the original for blacking out.
    await expect
      .poll(async () => page.getByRole('article', { name: fileName }).count(), { timeout: 30_000 })
      .toBe(0);
    await context.close();
  });

  it('opens the e-mail editor and the external path from the queue', async () => {
    const mail = `call-${run}.txt`;
    const sheet = `roster-${run}.csv`;
    const mailId = await upload(
      session,
      mail,
      new TextEncoder().encode(
        'From: Pat <pat@example.org>\nSubject: Permit\n\nCall Quillfeather at 555-0100.\n',
      ),
      'text/plain',
    );
    const sheetId = await upload(
      session,
      sheet,
      new TextEncoder().encode('name,phone\nQuillfeather,555-0100\n'),
      'application/octet-stream',
    );
    await readyForBlackingOut(session, mailId);
    await readyForBlackingOut(session, sheetId);

    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, REVIEWER);
    await page.goto(`${baseUrl}/review#rv-redact`);
    const mailCard = page.getByRole('article', { name: mail });
    await mailCard.waitFor({ timeout: 30_000 });
    await mailCard.getByRole('button', { name: 'Black out (email)' }).click();
    const editor = page.getByRole('dialog', { name: `Black out email · ${mail}` });
    await editor.getByRole('group', { name: /^Page 1\./ }).waitFor({ timeout: 30_000 });
    // Keyboard alone: focus the page, add a box with N.
    await editor.getByRole('group', { name: /^Page 1\./ }).focus();
    await page.keyboard.press('n');
    await editor.getByText('1 area blacked out').waitFor();
    await expectAccessible(page, 'e-mail black-out editor');
    await keepScreenshot(page, 'redact-email-editor');
    await editor.getByRole('button', { name: 'Cancel' }).click();
    await editor.waitFor({ state: 'detached' });

    await page
      .getByRole('article', { name: sheet })
      .getByRole('button', { name: 'Black out in another program' })
      .click();
    const external = page.getByRole('dialog', { name: `Black out in another program · ${sheet}` });
    await external.waitFor();
    expect(await external.getByRole('button', { name: 'Save blacked-out copy' }).isDisabled()).toBe(
      true,
    );
    await expectAccessible(page, 'external black-out dialog');
    await keepScreenshot(page, 'redact-external');
    await external.getByRole('button', { name: 'Cancel' }).click();
    expect((await fileRow(session, mailId)).state).toBe('needs_redaction');
    await context.close();
  });
});
