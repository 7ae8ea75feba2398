// Reports end to end: a request with a department's work, a file, a letter, a release and an
// appeal yields a court record packet whose sections list them (checked with qpdf and
// pdftotext); the compliance scorecard downloads the activity history by keyboard; the board
// packet for this year prints under its period title with the workspace chrome left out.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { expectAccessible } from './support/accessibility';
import {
  apiSignIn,
  graphql,
  readOwnTenant,
  uploadRequestFile,
  waitForCleanScan,
  type ApiSession,
} from './support/backend-api';
import { E2E_DEMO_PASSWORD } from './support/backend';
import { launchBrowser } from './support/browser';
import { labelled, reading, tabTo } from './support/keyboard';
import { keepScreenshot } from './support/screenshots';
import { signIn } from './support/sign-in';

const RAO = 'rao@millbrook.example';
const run = Date.now().toString(36);
const year = String(new Date().getFullYear());

const textOfPdf = (file: string) =>
  execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');

/** A request carrying one of everything the packet lists; answers its id and display id. */
async function fullRequest(staff: ApiSession): Promise<{ id: string; displayId: string }> {
  const reviewer = await apiSignIn(
    inject('baseUrl'),
    'reviewer@millbrook.example',
    E2E_DEMO_PASSWORD,
  );
  const tenant = await readOwnTenant(staff);
  const number = await graphql<{ allocateDisplayId: number }>(
    staff,
    'mutation ($y: String!) { allocateDisplayId(year: $y) }',
    { y: year },
  );
  const created = await graphql<{ submitRequest: { id: string; displayId: string } }>(
    staff,
    'mutation ($d: String, $n: String!, $t: String) { submitRequest(displayId: $d, requesterName: $n, requesterEmail: "court.packet@example.org", sourceText: $t, channel: "email", requesterType: "citizen") { id displayId } }',
    {
      d: `REQ-${year}-${String(number.allocateDisplayId).padStart(4, '0')}`,
      n: `Packet Requester ${run}`,
      t: `Culvert inspection reports ${run}`,
    },
  );
  const { id, displayId } = created.submitRequest;
  await graphql(
    staff,
    'mutation ($r: ID!) { routeRequest(requestId: $r, deptId: "dept-police", sequence: 1) }',
    { r: id },
  );
  const fileId = await uploadRequestFile(staff, {
    requestId: id,
    name: `inspection-${run}.pdf`,
    bytes: Buffer.from(`%PDF-1.4\n% inspection ${run}\n`),
    contentType: 'application/pdf',
  });
  await waitForCleanScan(staff, fileId);
  await graphql(
    reviewer,
    'mutation ($id: ID!) { transitionFileNode(fileId: $id, expectedState: "internal_pending_review", to: "cleared") }',
    { id: fileId },
  );
  await graphql(
    staff,
    'mutation ($r: ID!, $s: String!) { sendLetter(kind: "acknowledgment", subject: $s, body: "We have your request.", channel: "email", recipientEmail: "court.packet@example.org", recipientName: "Packet Requester", requestId: $r) }',
    { r: id, s: `Acknowledgment ${run}` },
  );
  const assembled = await graphql<{ assembleReleasePackage: string }>(
    staff,
    // The test server has no virus signatures: releasing its unscanned file is confirmed.
    'mutation ($r: ID!, $f: [ID!]!) { assembleReleasePackage(requestId: $r, fileIds: $f, deliveredTo: "court.packet@example.org", releaseUnscanned: true) }',
    { r: id, f: [fileId] },
  );
  await graphql(
    staff,
    'mutation ($id: ID!) { markReleaseSent(releaseId: $id, deliveredTo: "court.packet@example.org") }',
    { id: (JSON.parse(assembled.assembleReleasePackage) as { id: string }).id },
  );
  await graphql(staff, 'mutation ($i: CreateAppealInput!) { createAppeal(input: $i) { id } }', {
    i: {
      tenantId: tenant.id,
      requestId: id,
      receivedAt: new Date().toISOString().slice(0, 10),
      contested: 'adequacy_of_search',
      status: 'received',
      basisText: `They missed the annex ${run}`,
    },
  });
  return { id, displayId };
}

/** Runs `act` and saves the download it starts; answers the suggested name and the path. */
async function download(page: Page, dir: string, act: () => Promise<void>) {
  const [started] = await Promise.all([page.waitForEvent('download'), act()]);
  const path = join(dir, started.suggestedFilename());
  await started.saveAs(path);
  return { name: started.suggestedFilename(), path };
}

describe('reports', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');
  const dir = mkdtempSync(join(tmpdir(), 'reports-e2e-'));

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
    rmSync(dir, { recursive: true, force: true });
  });

  it('makes a court record packet that lists the whole record', { timeout: 300_000 }, async () => {
    const staff = await apiSignIn(baseUrl, RAO, E2E_DEMO_PASSWORD);
    const request = await fullRequest(staff);
    const context = await browser.newContext({ acceptDownloads: true });
    const page = await context.newPage();
    await signIn(page, baseUrl, RAO);
    await page.goto(`${baseUrl}/requests/${request.id}`);
    const button = page.getByRole('button', { name: 'Lawsuit / court record packet' });
    await button.waitFor();
    await page.waitForFunction(
      () =>
        ![...document.querySelectorAll('button')].some(
          (b) => b.textContent === 'Lawsuit / court record packet' && b.disabled,
        ),
    );
    await expectAccessible(page, 'request page with the court packet button');
    await keepScreenshot(page, 'request-court-packet-button');
    const packet = await download(page, dir, () => button.click());
    expect(packet.name).toBe(`article-78-packet-${request.displayId.toLowerCase()}.pdf`);
    expect(execFileSync('qpdf', ['--check', packet.path], { encoding: 'utf8' })).toMatch(
      /No syntax or stream encoding errors found/,
    );
    const text = textOfPdf(packet.path);
    for (const heading of [
      'Article 78 Litigation Packet',
      '1. The request',
      '2. Statutory deadlines',
      '3. Department responses',
      '4. File dispositions',
      '5. Appeals and determinations (§89(4)(a))',
      '6. Correspondence',
      '7. Releases delivered',
      '8. Audit trail',
    ])
      expect(text).toContain(heading);
    expect(text).toContain(`Culvert inspection reports ${run}`);
    expect(text).toContain('1. Police');
    expect(text).toContain(`inspection-${run}.pdf — Cleared`);
    expect(text).toContain(`They missed the annex ${run}`);
    expect(text).toContain(`1. Acknowledgment ${run}`);
    expect(text).toMatch(/1\. Sent — 1 file\(s\) to court\.packet@example\.org, sent/);
    expect(text).not.toContain('No events are recorded for this request.');
    await context.close();
  });

  it(
    'downloads the activity history from the scorecard by keyboard',
    { timeout: 120_000 },
    async () => {
      const context = await browser.newContext({ acceptDownloads: true });
      const page = await context.newPage();
      await signIn(page, baseUrl, RAO);
      await page
        .getByRole('navigation', { name: 'Primary' })
        .getByRole('link', { name: 'Reports' })
        .click();
      await page.getByRole('link', { name: 'Compliance scorecard' }).click();
      await page.getByText(/^As of /).waitFor();
      await expectAccessible(page, 'compliance scorecard');
      await keepScreenshot(page, 'compliance-scorecard');

      await tabTo(page, labelled('Period'));
      await page.keyboard.press('End');
      await page.getByText('Start date').waitFor();
      await tabTo(page, reading('Download activity history (spreadsheet)'));
      const audit = await download(page, dir, () => page.keyboard.press('Enter'));
      expect(audit.name).toMatch(/^audit-log-\d{4}-\d{2}-\d{2}\.csv$/);
      const csv = readFileSync(audit.path, 'utf8');
      expect(csv.startsWith('id,occurredAt,type,actor,actorName,requestId,')).toBe(true);
      expect(csv.endsWith('\r\n')).toBe(true);
      expect(csv).toContain('request.created');
      await context.close();
    },
  );

  it(
    'prints the board packet for this year under its period title',
    { timeout: 120_000 },
    async () => {
      const context = await browser.newContext();
      const page = await context.newPage();
      await signIn(page, baseUrl, RAO);
      await page.goto(`${baseUrl}/board-packet`);
      await page.getByRole('heading', { name: 'Annual FOIL Compliance Report' }).waitFor();
      await page.getByLabel('Period').selectOption('this_year');
      await page.getByText(`Period: ${year} year to date`).waitFor();
      await expectAccessible(page, 'board packet');
      await keepScreenshot(page, 'board-packet');

      // The print dialog cannot open headless: note the title it would print under instead.
      await page.evaluate(() => {
        window.print = () => {
          (window as unknown as { printedTitle: string }).printedTitle = document.title;
        };
      });
      const before = await page.title();
      await page.getByRole('button', { name: 'Print / save PDF' }).click();
      expect(
        await page.evaluate(() => (window as unknown as { printedTitle: string }).printedTitle),
      ).toBe(`FOIL Annual Report — ${year}-year-to-date`);
      await page.waitForFunction((title) => document.title === title, before);

      await page.emulateMedia({ media: 'print' });
      const printed = join(dir, 'board-packet.pdf');
      writeFileSync(printed, await page.pdf({ format: 'Letter' }));
      const text = textOfPdf(printed);
      expect(text).toContain('Annual FOIL Compliance Report');
      expect(text).toContain('Fee recovery');
      expect(text).not.toContain('Print / save PDF');
      expect(text).not.toContain('Skip to content');
      await context.close();
    },
  );
});
