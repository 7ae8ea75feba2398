// Release and appeals end to end: the records officer assembles a package of two cleared files
// and sends the requester a link; the requester downloads both files from the link in the
// outbox, and the same link shows the revoked page once the package is revoked. An appeal the
// requester wins sends the files back to review, and an outside officer decides another appeal
// through the guest link and its mailed code. Every screen and page is checked with axe.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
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
import { confirmUnscannedRelease } from './support/unscanned-release';

const RAO = 'rao@millbrook.example';
const run = Date.now().toString(36);
const REQUESTER = `release.${run}@example.org`;
const GUEST = `outside.${run}@example.org`;

const sha256 = (bytes: Buffer) => createHash('sha256').update(bytes).digest('hex');

/** The outbox messages to `to`, oldest first (8-bit bodies, so addresses appear as written). */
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

/** Waits for a message to `to` that holds `pattern`; answers the first capture of the newest. */
async function waitForMail(dataDir: string, to: string, pattern: RegExp): Promise<string> {
  let found = '';
  await expect
    .poll(
      () => {
        const hits = mailsTo(dataDir, to)
          .map((m) => pattern.exec(m)?.[1])
          .filter((x): x is string => !!x);
        found = hits[hits.length - 1] ?? '';
        return found;
      },
      { timeout: 30_000 },
    )
    .not.toBe('');
  return found;
}

async function uploadCleared(
  staff: ApiSession,
  reviewer: ApiSession,
  requestId: string,
  name: string,
  bytes: Buffer,
): Promise<string> {
  const id = await uploadRequestFile(staff, {
    requestId,
    name,
    bytes,
    contentType: 'application/pdf',
  });
  await waitForCleanScan(staff, id);
  await graphql(
    reviewer,
    'mutation ($id: ID!) { transitionFileNode(fileId: $id, expectedState: "internal_pending_review", to: "cleared") }',
    { id },
  );
  return id;
}

async function fileStates(staff: ApiSession, ids: string[]) {
  return Promise.all(
    ids.map(async (id) => {
      const data = await graphql<{
        getFileNode: { state: string | null; reopenedByAppealId: string | null };
      }>(staff, 'query ($id: ID!) { getFileNode(id: $id) { state reopenedByAppealId } }', { id });
      return data.getFileNode;
    }),
  );
}

async function recordAppeal(page: Page, appellant: string): Promise<void> {
  const section = page.locator('#rd-appeal');
  await section.getByRole('button', { name: /^Record (another )?appeal received…$/ }).click();
  const form = section.getByRole('form', { name: 'Record appeal received' });
  await form.getByLabel('Appellant (if not the requester)').fill(appellant);
  await form.getByLabel("Basis (the appeal's own words)").fill('The minutes were withheld.');
  await form.getByRole('button', { name: 'Record appeal' }).click();
  await section.getByText(new RegExp(`Appeal \\d+: received`)).first().waitFor();
  await form.waitFor({ state: 'detached' });
}

describe('release and appeals', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');
  const dataDir = inject('dataDir');
  let staff: ApiSession;
  let requestId = '';
  let displayId = '';
  const files = [
    { name: `minutes-jan-${run}.pdf`, bytes: Buffer.from(`%PDF-1.4\n% January ${run}\n`) },
    { name: `minutes-feb-${run}.pdf`, bytes: Buffer.from(`%PDF-1.4\n% February ${run}\n`) },
  ];
  const fileIds: string[] = [];

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  it(
    'a package of two cleared files reaches the requester by link, and revoking it closes the link',
    { timeout: 300_000 },
    async () => {
      staff = await apiSignIn(baseUrl, RAO, E2E_DEMO_PASSWORD);
      const reviewer = await apiSignIn(baseUrl, 'reviewer@millbrook.example', E2E_DEMO_PASSWORD);
      const year = String(new Date().getFullYear());
      const number = await graphql<{ allocateDisplayId: number }>(
        staff,
        'mutation ($y: String!) { allocateDisplayId(year: $y) }',
        { y: year },
      );
      const created = await graphql<{ submitRequest: { id: string; displayId: string } }>(
        staff,
        'mutation ($d: String, $n: String!, $e: String, $t: String) { submitRequest(displayId: $d, requesterName: $n, requesterEmail: $e, sourceText: $t, channel: "email", requesterType: "citizen") { id displayId } }',
        {
          d: `REQ-${year}-${String(number.allocateDisplayId).padStart(4, '0')}`,
          n: `Rel Requester ${run}`,
          e: REQUESTER,
          t: 'Council minutes for January and February.',
        },
      );
      requestId = created.submitRequest.id;
      displayId = created.submitRequest.displayId;
      for (const f of files)
        fileIds.push(await uploadCleared(staff, reviewer, requestId, f.name, f.bytes));
      const context = await browser.newContext();
      const page = await context.newPage();
      await signIn(page, baseUrl, RAO);

      // The release queue: assemble both files and send the status-page mail.
      await page.goto(`${baseUrl}/release`);
      const row = page.getByRole('row').filter({ hasText: displayId });
      await row.waitFor();
      await expectAccessible(page, 'release queue');
      await keepScreenshot(page, 'release-queue');
      await row.getByRole('button', { name: 'Assemble…' }).click();
      const dialog = page.getByRole('dialog', { name: `Assemble & send release · ${displayId}` });
      for (const f of files)
        await dialog.getByLabel(new RegExp(f.name.replace(/\./g, '\\.'))).check();
      await expectAccessible(page, 'assemble dialog');
      await confirmUnscannedRelease(dialog);
      await dialog.getByRole('button', { name: 'Assemble release (2)' }).click();
      await dialog.getByText('Release assembled').waitFor();
      await dialog.getByRole('button', { name: 'Send to requester' }).click();
      expect(await dialog.getByLabel(/^Requester email/).inputValue()).toBe(REQUESTER);
      await expectAccessible(page, 'assemble dialog, delivery');
      await dialog.getByRole('button', { name: 'Send', exact: true }).click();
      await dialog.getByText('The records were delivered to the requester.').waitFor();
      await dialog.getByRole('button', { name: 'Done' }).click();

      // Sent: the request leaves the release queue.
      await page.goto(`${baseUrl}/release`);
      await page.getByText('Loading the release queue…').waitFor({ state: 'detached' });
      expect(await page.getByRole('row').filter({ hasText: displayId }).count()).toBe(0);

      // The request page: the package is sent; mail the one-click review link.
      await page.goto(`${baseUrl}/requests/${requestId}#rd-release`);
      const release = page.locator('#rd-release');
      // One package on this request: the row after the header.
      const sent = release.getByRole('row').nth(1);
      await sent.getByRole('cell', { name: 'Sent', exact: true }).waitFor();
      await expectAccessible(page, 'request page release section');
      await keepScreenshot(page, 'request-release-section');
      await sent.getByRole('button', { name: 'Send to requester' }).click();
      expect(await sent.getByRole('radio', { name: /Portal magic link/ }).isChecked()).toBe(true);
      await sent.getByRole('button', { name: 'Send', exact: true }).click();
      await sent.getByText('The records were delivered to the requester.').waitFor();

      // The requester opens the link from the outbox and downloads both files.
      const link = await waitForMail(
        dataDir,
        REQUESTER,
        /(https?:\/\/\S*\/app\/release-review\?\S+)/,
      );
      const requester = await browser.newContext();
      const review = await requester.newPage();
      await review.goto(link);
      for (const f of files) await review.getByRole('link', { name: f.name }).waitFor();
      await expectAccessible(review, 'release review');
      await keepScreenshot(review, 'release-review');
      for (const f of files) {
        const href = await review.getByRole('link', { name: f.name }).getAttribute('href');
        const response = await fetch(new URL(href ?? '', baseUrl));
        expect(response.ok).toBe(true);
        expect(sha256(Buffer.from(await response.arrayBuffer()))).toBe(sha256(f.bytes));
      }

      // Revoking asks first, then the same link shows the revoked page.
      await sent.getByRole('button', { name: 'Revoke' }).click();
      const confirm = page.getByRole('dialog', { name: 'Revoke release package' });
      await expectAccessible(page, 'revoke confirmation');
      await confirm.getByRole('button', { name: 'Revoke' }).click();
      await release.getByRole('cell', { name: 'Revoked', exact: true }).waitFor();
      await review.goto(link);
      await review.getByText('This link is no longer available.', { exact: false }).waitFor();
      expect(await review.getByRole('link', { name: files[0]?.name ?? '' }).count()).toBe(0);
      await expectAccessible(review, 'release review, revoked');
      await keepScreenshot(review, 'release-review-revoked');
      await requester.close();
      await context.close();
    },
  );

  it(
    'an overturned appeal sends the files back to review; an outside officer decides another by guest link',
    { timeout: 300_000 },
    async () => {
      const context = await browser.newContext();
      const page = await context.newPage();
      await signIn(page, baseUrl, RAO);
      await page.goto(`${baseUrl}/requests/${requestId}#rd-appeal`);
      await recordAppeal(page, `Ann Appellant ${run}`);
      await recordAppeal(page, `Ben Appellant ${run}`);

      await page.goto(`${baseUrl}/appeals`);
      const won = page.locator('details.appeal-card', { hasText: `filed by Ann Appellant ${run}` });
      await won.waitFor();
      await expectAccessible(page, 'appeals');
      await keepScreenshot(page, 'appeals');
      await won.getByRole('button', { name: 'Make a decision…' }).click();
      const decision = won.getByRole('form', { name: 'Make a decision' });
      await decision.getByLabel('Your decision *').selectOption('reversed');
      await decision
        .getByLabel('Explain your decision (required by law) *')
        .fill('The January and February minutes are public once approved; release them.');
      await expectAccessible(page, 'appeals decision form');
      await decision.getByRole('button', { name: 'Make a decision' }).click();
      await expect
        .poll(async () => (await fileStates(staff, fileIds)).map((f) => f.state), {
          timeout: 30_000,
        })
        .toEqual(['internal_pending_review', 'internal_pending_review']);
      const reopenedBy = new Set(
        (await fileStates(staff, fileIds)).map((f) => f.reopenedByAppealId),
      );
      expect(reopenedBy.size).toBe(1);
      expect([...reopenedBy][0]).toBeTruthy();
      const decided = page.locator('details.appeal-card', {
        hasText: `filed by Ann Appellant ${run}`,
      });
      await decided.locator('summary').click();
      await decided.getByText(/2 files were reopened for re-review/).waitFor();

      // The other appeal goes to an outside officer.
      const outside = page.locator('details.appeal-card', {
        hasText: `filed by Ben Appellant ${run}`,
      });
      await outside.getByLabel("Outside reviewer's email").fill(GUEST);
      await outside.getByRole('button', { name: 'Send a guest review link' }).click();
      await outside.getByText(`${GUEST} · sent`).waitFor();
      const guestLink = await waitForMail(
        dataDir,
        GUEST,
        /(https?:\/\/\S*\/app\/guest\/appeal\?\S+)/,
      );

      const guestContext = await browser.newContext();
      const guest = await guestContext.newPage();
      await guest.goto(guestLink);
      await guest.getByRole('heading', { name: new RegExp(displayId) }).waitFor();
      await expectAccessible(guest, 'guest appeal');
      await keepScreenshot(guest, 'guest-appeal');
      await guest.getByRole('button', { name: 'Make a decision…' }).click();
      const form = guest.getByRole('form', { name: 'Make a decision' });
      await form.getByLabel('Your decision *').selectOption('affirmed');
      await form
        .getByLabel('Explain your decision (required by law) *')
        .fill('The personnel file is exempt under §87(2)(b); the denial stands.');
      await form.getByRole('button', { name: 'Email me a confirmation code' }).click();
      const code = await waitForMail(
        dataDir,
        GUEST,
        /record your decision on the appeal:\s+(\d{6})\b/,
      );
      await form.getByLabel('Code we emailed you *').fill(code);
      await expectAccessible(guest, 'guest decision form');
      await form.getByRole('button', { name: 'Submit my decision' }).click();
      await guest.getByText(/^Denial kept · \d{4}-\d{2}-\d{2} — The personnel file/).waitFor();
      await expectAccessible(guest, 'guest appeal decided');
      await guestContext.close();

      // The agency sees the outside decision.
      await page.reload();
      const determined = page.locator('details.appeal-card', {
        hasText: `filed by Ben Appellant ${run}`,
      });
      await determined
        .locator('summary')
        .getByText(/Decided/)
        .waitFor();
      await context.close();
    },
  );
});
