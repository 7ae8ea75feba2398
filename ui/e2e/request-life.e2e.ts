// A request's whole life as the people in it see it: a member of the public files on the portal
// and gets the acknowledgment e-mail; the request is routed, answered, reviewed, blacked out and
// released; it ends released with its deadline met on the request page, the dashboard and the
// public status page; the requester's e-mail link opens the requester's own page, which hands
// out the blacked-out file; and an appeal's decision is e-mailed to the requester, once.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { PDFDocument, StandardFonts } from 'pdf-lib';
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
import { deskRowOf, openWholeDesk } from './support/desk';
import { keepScreenshot } from './support/screenshots';
import { signIn } from './support/sign-in';
import { confirmUnscannedRelease } from './support/unscanned-release';

const RAO = 'rao@millbrook.example';
const REVIEWER = 'reviewer@millbrook.example';
const PORTAL = '/p/millbrook';
const run = Date.now().toString(36);
const REQUESTER = `life.${run}@example.org`;
const NAME = `Life Requester ${run}`;
const WITNESS = `Quillfeather${run}`;
/** The blacked-out copy the editor saves beside the statement. */
const COPY_NAME = `statement-${run} (redacted).pdf`;
const escaped = (text: string) => text.replace(/[.()]/g, (c) => `\\${c}`);
const STATUS_LINK = /(https?:\/\/\S+\/app\/p\/millbrook\/status\?id=\S+)/;

const sha256 = (bytes: Uint8Array) => createHash('sha256').update(bytes).digest('hex');

/** The outbox messages to `to`, oldest first (8-bit bodies, so texts appear as written). */
function mailsTo(dataDir: string, to: string): string[] {
  const dir = join(dataDir, 'outbox');
  let names: string[] = [];
  try {
    names = readdirSync(dir).filter((f) => f.endsWith('.eml'));
  } catch {
    return [];
  }
  return names
    .map((f) => ({ at: statSync(join(dir, f)).mtimeMs, f }))
    .sort((a, b) => a.at - b.at || a.f.localeCompare(b.f))
    .map(({ f }) => readFileSync(join(dir, f), 'utf8'))
    .filter((m) => new RegExp(`^To:.*${to.replace(/[.]/g, '\\.')}`, 'mi').test(m));
}

/** What each e-mail says first (subjects may be encoded words; bodies are plain 8-bit text). */
const SAYS = {
  acknowledgment: 'received your public records request',
  ready: 'The agency has released records in response to your public records request',
  decision: 'The agency has decided your appeal',
} as const;

const saying = (mails: string[], kind: keyof typeof SAYS) =>
  mails.filter((m) => m.includes(SAYS[kind]));

/** Waits for a message of `kind` to `to`; answers the first. */
async function waitForMail(dataDir: string, to: string, kind: keyof typeof SAYS): Promise<string> {
  await expect
    .poll(() => saying(mailsTo(dataDir, to), kind).length, { timeout: 30_000 })
    .toBeGreaterThan(0);
  return saying(mailsTo(dataDir, to), kind)[0] ?? '';
}

/** One page naming a witness, whose name the reviewer blacks out. */
async function statementNamingWitness(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const page = doc.addPage([612, 792]);
  page.drawText(`Witness: ${WITNESS}`, { x: 72, y: 700, size: 24, font });
  page.drawText('The road was closed at noon.', { x: 72, y: 600, size: 18, font });
  return doc.save();
}

async function fileOnPortal(page: Page, baseUrl: string): Promise<string> {
  await page.goto(`${baseUrl}${PORTAL}?lang=en`);
  await page.locator('#portal-name').fill(NAME);
  await page.locator('#portal-email').fill(REQUESTER);
  await page.locator('#portal-records').fill('The incident report for the Main Street closure.');
  // The proof-of-work box is ticked from the keyboard (its drawn tick covers the input).
  await page.locator('altcha-widget').getByRole('checkbox').focus();
  await page.keyboard.press('Space');
  await page.waitForFunction(
    () =>
      (
        document.querySelector('altcha-widget') as (Element & { getState?: () => string }) | null
      )?.getState?.() === 'verified',
    undefined,
    { timeout: 30_000 },
  );
  await page.getByRole('button', { name: 'Submit request' }).click();
  const id = page.locator('.portal-confirm-id');
  await id.waitFor({ timeout: 30_000 });
  return (await id.innerText()).trim();
}

async function requestByNumber(staff: ApiSession, displayId: string) {
  const data = await graphql<{
    listRequests: { items: { id: string; status: string; clockEventsJson: string | null }[] };
  }>(
    staff,
    'query ($f: ModelRequestFilterInput) { listRequests(filter: $f, limit: 10) { items { id status clockEventsJson } } }',
    { f: { displayId: { eq: displayId } } },
  );
  const [found] = data.listRequests.items;
  if (!found) throw new Error(`request ${displayId} not stored`);
  return found;
}

/** Routes the request to one department, which returns the two files it found. */
async function routeAndAnswer(
  staff: ApiSession,
  requestId: string,
  files: { name: string; bytes: Uint8Array }[],
): Promise<string[]> {
  await graphql(
    staff,
    'mutation ($r: ID!) { routeRequest(requestId: $r, deptId: "dept-police", sequence: 1) }',
    {
      r: requestId,
    },
  );
  const orders = await graphql<{ listWorkOrders: { items: { id: string; status: string }[] } }>(
    staff,
    'query ($f: ModelWorkOrderFilterInput) { listWorkOrders(filter: $f) { items { id status } } }',
    { f: { requestId: { eq: requestId } } },
  );
  const ids: string[] = [];
  for (const f of files) {
    const id = await uploadRequestFile(staff, {
      requestId,
      name: f.name,
      bytes: f.bytes,
      contentType: 'application/pdf',
    });
    await waitForCleanScan(staff, id);
    ids.push(id);
  }
  // Triage moves the request on once it is sent; the department then answers.
  const routed = await requestStatus(staff, requestId);
  if (routed === 'intake') await moveStatus(staff, requestId, 'intake', 'routed');
  for (const order of orders.listWorkOrders.items) {
    await graphql(
      staff,
      'mutation ($w: ID!, $s: String!) { transitionWorkOrder(workOrderId: $w, expectedStatus: $s, to: "returned", whereSearchedAttestation: "Incident reports, 2026", recordsProvidedAttestation: "All records provided") }',
      { w: order.id, s: order.status },
    );
  }
  // Every department is in: the records officer advances the request to assembling.
  await moveStatus(staff, requestId, 'routed', 'assembling');
  return ids;
}

async function requestStatus(staff: ApiSession, requestId: string): Promise<string> {
  const data = await graphql<{ getRequest: { status: string } }>(
    staff,
    'query ($id: ID!) { getRequest(id: $id) { status } }',
    { id: requestId },
  );
  return data.getRequest.status;
}

async function moveStatus(staff: ApiSession, requestId: string, from: string, to: string) {
  await graphql(
    staff,
    'mutation ($r: ID!, $e: String!, $t: String!) { moveRequestStatus(requestId: $r, expectedStatus: $e, to: $t) }',
    { r: requestId, e: from, t: to },
  );
}

/** The reviewer boxes the witness's name in the editor and saves the checked copy. */
async function blackOutWitness(browser: Browser, baseUrl: string, fileName: string) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await signIn(page, baseUrl, REVIEWER);
  await page.goto(`${baseUrl}/review#rv-redact`);
  const card = page.getByRole('article', { name: fileName });
  await card.waitFor({ timeout: 30_000 });
  await card.getByRole('button', { name: 'Black out (document)' }).click();
  const dialog = page.getByRole('dialog', { name: `Black out · ${fileName}` });
  const surface = dialog.getByRole('group', { name: /^Page 1\./ });
  await surface.waitFor({ timeout: 30_000 });
  const shown = await surface.boundingBox();
  if (!shown) throw new Error('the page is not shown');
  const scale = shown.width / 612;
  await page.mouse.move(shown.x + 60 * scale, shown.y + 60 * scale);
  await page.mouse.down();
  await page.mouse.move(shown.x + 560 * scale, shown.y + 106 * scale, { steps: 5 });
  await page.mouse.up();
  await dialog.getByText('1 area blacked out').waitFor();
  await dialog.getByRole('button', { name: 'Save blacked-out copy' }).click();
  await dialog.waitFor({ state: 'detached', timeout: 60_000 });
  await context.close();
}

describe("a request's whole life", () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');
  const dataDir = inject('dataDir');
  let displayId = '';
  let requestId = '';
  const minutes = {
    name: `minutes-${run}.pdf`,
    bytes: Buffer.from(`%PDF-1.4\n% minutes ${run}\n`),
  };
  const statement: { name: string; bytes: Uint8Array } = {
    name: `statement-${run}.pdf`,
    bytes: new Uint8Array(),
  };

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
    statement.bytes = await statementNamingWitness();
  });
  afterAll(async () => {
    await close?.();
  });

  it(
    'filed on the portal, acknowledged, worked and released, it ends released with its deadline met',
    { timeout: 600_000 },
    async () => {
      // The public files; the requester is told, with a link to the requester's own page.
      const portal = await browser.newContext();
      displayId = await fileOnPortal(await portal.newPage(), baseUrl);
      await portal.close();
      expect(displayId).toMatch(/^REQ-\d{4}-\d{4,}$/);
      const ack = await waitForMail(dataDir, REQUESTER, 'acknowledgment');
      expect(ack).toContain(displayId);
      expect(ack).toMatch(/^From: "[^"]+" <[^>]+>/m);
      expect(STATUS_LINK.exec(ack)?.[1]).toContain(`status?id=${displayId}`);

      // Routed, answered by the department, reviewed and blacked out.
      const staff = await apiSignIn(baseUrl, RAO, E2E_DEMO_PASSWORD);
      const reviewer = await apiSignIn(baseUrl, REVIEWER, E2E_DEMO_PASSWORD);
      requestId = (await requestByNumber(staff, displayId)).id;
      const [minutesId, statementId] = await routeAndAnswer(staff, requestId, [minutes, statement]);
      await graphql(
        reviewer,
        'mutation ($f: ID!) { transitionFileNode(fileId: $f, expectedState: "internal_pending_review", to: "cleared") }',
        { f: minutesId },
      );
      await graphql(
        reviewer,
        'mutation ($f: ID!) { transitionFileNode(fileId: $f, expectedState: "internal_pending_review", to: "needs_redaction") }',
        { f: statementId },
      );
      await blackOutWitness(browser, baseUrl, statement.name);

      // The records officer releases both from the request page, by the status-page e-mail.
      const context = await browser.newContext();
      const page = await context.newPage();
      await signIn(page, baseUrl, RAO);
      await page.goto(`${baseUrl}/requests/${requestId}#rd-release`);
      const release = page.locator('#rd-release');
      await release.getByLabel(new RegExp(escaped(minutes.name))).check();
      await release.getByLabel(new RegExp(escaped(COPY_NAME))).check();
      await confirmUnscannedRelease(release);
      await release.getByRole('button', { name: 'Assemble release (2)' }).click();
      const sent = release.getByRole('row').nth(1);
      await sent.getByRole('cell', { name: 'Prepared', exact: true }).waitFor({ timeout: 30_000 });
      await sent.getByRole('button', { name: 'Send to requester' }).click();
      await sent.getByLabel(/^Requester email/).fill(REQUESTER);
      await sent.getByRole('button', { name: 'Send', exact: true }).click();
      await sent.getByText('The records were delivered to the requester.').waitFor();

      // The request page: ended, the deadline met, the release on the record.
      await page.reload();
      await page
        .locator('#rd-deadline')
        .getByText(/· Met$/)
        .waitFor({ timeout: 30_000 });
      await expect.poll(() => page.locator('.rd-summary').innerText()).toMatch(/Closed$/);
      await page.locator('#rd-events').getByText('Records released').first().waitFor();
      await page.locator('#rd-clock-detail summary').click();
      await page
        .locator('#rd-clock-detail')
        .getByText(/5 business days after the date the clock started/)
        .waitFor();
      await expectAccessible(page, 'request page, ended');
      await keepScreenshot(page, 'request-life-ended');

      // The dashboard no longer lists it among the open items.
      await openWholeDesk(page, baseUrl);
      expect(await deskRowOf(page, NAME).count()).toBe(0);
      await context.close();

      // The requester's e-mail opens the requester's page, which hands out the blacked-out copy.
      const ready = await waitForMail(dataDir, REQUESTER, 'ready');
      const link = STATUS_LINK.exec(ready)?.[1] ?? '';
      expect(link).toContain(`/app/p/millbrook/status?id=${displayId}`);
      expect(ready).toMatch(/^From: "[^"]+" <[^>]+>/m);
      const requester = await browser.newContext();
      const status = await requester.newPage();
      await status.goto(link);
      expect(await status.getByLabel('Confirmation number').inputValue()).toBe(displayId);
      await status.getByLabel('The email you used').fill(REQUESTER);
      await status.getByRole('button', { name: 'Check status' }).click();
      await status.getByText('Closed', { exact: true }).waitFor();
      await status.getByRole('button', { name: 'Check for your records' }).click();
      const copyLink = status.getByRole('link', { name: COPY_NAME });
      await copyLink.waitFor();
      await expectAccessible(status, 'status page, released');
      await keepScreenshot(status, 'request-life-status-page');
      const copy = await fetch(new URL((await copyLink.getAttribute('href')) ?? '', baseUrl));
      expect(copy.ok).toBe(true);
      const copyBytes = Buffer.from(await copy.arrayBuffer());
      expect(copyBytes.subarray(0, 5).toString('latin1')).toBe('%PDF-');
      expect(copyBytes.toString('latin1')).not.toContain(WITNESS);
      expect(sha256(copyBytes)).not.toBe(sha256(statement.bytes));
      const minutesHref = await status
        .getByRole('link', { name: minutes.name })
        .getAttribute('href');
      const got = await fetch(new URL(minutesHref ?? '', baseUrl));
      expect(sha256(Buffer.from(await got.arrayBuffer()))).toBe(sha256(minutes.bytes));
      await requester.close();

      // Each e-mail went out once.
      const mails = mailsTo(dataDir, REQUESTER);
      expect(saying(mails, 'acknowledgment')).toHaveLength(1);
      expect(saying(mails, 'ready')).toHaveLength(1);
    },
  );

  it(
    "an appeal's decision reaches the requester by e-mail, once",
    { timeout: 300_000 },
    async () => {
      expect(requestId).not.toBe('');
      const context = await browser.newContext();
      const page = await context.newPage();
      await signIn(page, baseUrl, RAO);
      await page.goto(`${baseUrl}/requests/${requestId}#rd-appeal`);
      const section = page.locator('#rd-appeal');
      await section.getByRole('button', { name: /^Record (another )?appeal received…$/ }).click();
      const form = section.getByRole('form', { name: 'Record appeal received' });
      await form
        .getByLabel("Basis (the appeal's own words)")
        .fill('The witness statement was cut.');
      await form.getByRole('button', { name: 'Record appeal' }).click();
      await form.waitFor({ state: 'detached' });

      await page.goto(`${baseUrl}/appeals`);
      const card = page.locator('details.appeal-card', { hasText: displayId });
      await card.getByRole('button', { name: 'Make a decision…' }).click();
      const decision = card.getByRole('form', { name: 'Make a decision' });
      await decision.getByLabel('Your decision *').selectOption('affirmed');
      await decision
        .getByLabel('Explain your decision (required by law) *')
        .fill(`The witness's name is exempt under §87(2)(b); the black-out stands.`);
      await decision.getByRole('button', { name: 'Make a decision' }).click();
      await decision.waitFor({ state: 'detached' });

      const mail = await waitForMail(dataDir, REQUESTER, 'decision');
      expect(mail).toContain(displayId);
      expect(mail).toContain('Denial kept');
      expect(mail).toContain('the black-out stands.');
      expect(STATUS_LINK.exec(mail)?.[1]).toContain(`status?id=${displayId}`);
      await page.reload();
      await card
        .locator('summary')
        .getByText(/Decided/)
        .waitFor();
      expect(saying(mailsTo(dataDir, REQUESTER), 'decision')).toHaveLength(1);
      await context.close();
    },
  );
});
