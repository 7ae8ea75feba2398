// Administration end to end: an invitation goes out through the outbox and the new member signs
// in with its temporary password; departments, settings and a spreadsheet import with rows
// fixed in place. The agency is made for this file alone, and every setting changed is put back.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it, onTestFailed } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { expectAccessible } from './support/accessibility';
import { launchBrowser } from './support/browser';
import { addMember, addTenant } from './support/cli';
import { keepScreenshot } from './support/screenshots';
import { primaryNavLabels, submitSignIn } from './support/sign-in';

const PASSWORD = 'Ferncliff-E2e-2026';

function outboxMessages(dataDir: string): string[] {
  const dir = join(dataDir, 'outbox');
  try {
    return readdirSync(dir)
      .filter((f) => f.endsWith('.eml'))
      .map((f) => readFileSync(join(dir, f), 'utf8'));
  } catch {
    return [];
  }
}

async function openSection(page: Page, label: string): Promise<void> {
  await page
    .getByRole('navigation', { name: 'Administration sections' })
    .getByRole('button', { name: label, exact: true })
    .click();
}

/** 500 request rows; rows 3, 4 and 5 of the data (spreadsheet rows 5, 6, 7) are bad. */
function legacyCsv(tag: string): string {
  const lines = ['Request ID,Requester,Request Text,Date Received,Time,Channel'];
  for (let i = 1; i <= 500; i++) {
    const day = String((i % 28) + 1).padStart(2, '0');
    let name = `Resident ${tag} ${i}`;
    let date = `2026-11-${day}`;
    let channel = 'email';
    if (i === 4) date = '11/31/2026';
    if (i === 5) name = '';
    if (i === 6) channel = 'carrier pigeon';
    lines.push(`OLD-${tag}-${i},${name},"Copies of permit ${i}, please",${date},10:15,${channel}`);
  }
  return lines.join('\r\n') + '\r\n';
}

describe('agency administration', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');
  const dataDir = inject('dataDir');
  const tag = `${Date.now().toString(36)}${Math.floor(Math.random() * 1e4)}`;
  const adminEmail = `admin.${tag}@ferncliff.example`;
  const clerkEmail = `clerk.${tag}@ferncliff.example`;

  beforeAll(async () => {
    const tenantId = addTenant(dataDir, 'Town of Ferncliff', `ferncliff-${tag}`);
    addMember(dataDir, tenantId, adminEmail, ['tenant-admin'], PASSWORD);
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  async function adminPage(): Promise<Page> {
    const page = await (await browser.newContext()).newPage();
    onTestFailed(() => keepScreenshot(page, 'admin-failed'));
    await submitSignIn(page, baseUrl, adminEmail, PASSWORD);
    await page.locator('#main-content').waitFor({ timeout: 30_000 });
    await page.goto(`${baseUrl}/admin`);
    await page.getByRole('heading', { name: 'Administration' }).waitFor();
    return page;
  }

  it('an invited clerk signs in with the mailed temporary password and sees only intake', async () => {
    const page = await adminPage();
    await openSection(page, 'Users & roles');
    await page.getByLabel(/^Email/).fill(clerkEmail);
    await page.getByLabel(/^Display name/).fill('Casey Clerk');
    await page.getByRole('checkbox', { name: 'Records Access Officer' }).uncheck();
    await page.getByRole('checkbox', { name: 'Intake Clerk' }).check();
    await page.getByRole('button', { name: 'Send invitation' }).click();
    await page.getByText(`Invited ${clerkEmail}`).waitFor();
    await page.getByRole('cell', { name: 'Invited — not signed in yet' }).waitFor();
    await expectAccessible(page, 'users and roles');

    await expect
      .poll(() => outboxMessages(dataDir).filter((m) => m.includes(clerkEmail)).length, {
        timeout: 15_000,
      })
      .toBe(1);
    const mail = outboxMessages(dataDir).find((m) => m.includes(clerkEmail)) ?? '';
    const temporary = /Temporary password: (\S+)/.exec(mail)?.[1] ?? '';
    expect(temporary).not.toBe('');

    const clerk = await (await browser.newContext()).newPage();
    await submitSignIn(clerk, baseUrl, clerkEmail, temporary);
    const chosen = `Chosen-${tag}-Pass1`;
    await clerk
      .getByLabel(/^Password/)
      .first()
      .fill(chosen);
    await clerk.getByLabel(/^Confirm Password/).fill(chosen);
    await clerk.getByRole('button', { name: /^Change Password$/i }).click();
    await clerk.locator('#main-content').waitFor({ timeout: 30_000 });
    const labels = await primaryNavLabels(clerk);
    expect(labels).toContain('Intake');
    for (const hidden of ['Route', 'Review', 'Release', 'Admin'])
      expect(labels).not.toContain(hidden);

    await page.reload();
    await openSection(page, 'Users & roles');
    await page
      .getByRole('row', { name: new RegExp(clerkEmail) })
      .getByRole('cell', { name: 'Active' })
      .waitFor();
  });

  it('departments, their inventory, settings saved one domain at a time, coverage and law updates', async () => {
    const page = await adminPage();
    await expectAccessible(page, 'settings');
    // Each domain saves on its own; the reminder lead is put back afterwards.
    // Keyboard path through the tabs: the selected first tab, then two steps right.
    await page.getByRole('tab', { name: 'Request form' }).focus();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    expect(
      await page.getByRole('tab', { name: 'Reminders & escalation' }).getAttribute('aria-selected'),
    ).toBe('true');
    await page.getByLabel(/^Send an early reminder/).fill('0');
    await page.getByRole('button', { name: 'Save (unsaved changes)' }).first().click();
    await page.getByText('approaching-reminder lead must be 1–30 business days').waitFor();
    await page.getByLabel(/^Send an early reminder/).fill('5');
    await page.getByRole('button', { name: 'Save (unsaved changes)' }).first().click();
    await page.getByText('Reminders saved.').waitFor();
    await page.getByLabel(/^Send an early reminder/).fill('2');
    await page.getByRole('button', { name: 'Save (unsaved changes)' }).first().click();
    await page.getByText('Reminders saved.').waitFor();
    await expect.poll(() => page.getByLabel(/^Send an early reminder/).inputValue()).toBe('2');

    await openSection(page, 'Departments');
    await page.getByLabel('New department name').fill('Public Works');
    await page.getByRole('button', { name: 'Add department' }).click();
    await page.getByRole('cell', { name: 'public-works' }).waitFor();
    await page.getByRole('button', { name: 'Import from a spreadsheet' }).click();
    await page.getByLabel(/^Drag a spreadsheet here/).setInputFiles({
      name: 'inventory.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from(
        'Dept,Record Series,Where It Lives,Tags\r\npublic   WORKS,Road permits,Laserfiche,"Permits; permits | ZONING"\r\nParks,Field bookings,,\r\n',
      ),
    });
    await page.getByText('2 rows: 1 ready, 1 need fixing').waitFor();
    await expectAccessible(page, 'departments with the inventory import');
    await page.getByRole('button', { name: 'Import 1 record' }).click();
    await page.getByText('1 added, 0 failed.').waitFor();
    await page.getByRole('button', { name: /^View \(1\)/ }).click();
    await page.getByText('Road permits · Laserfiche · [permits, zoning]').waitFor();

    await openSection(page, 'Coverage');
    await page.getByText('No coverage set').waitFor();
    await expectAccessible(page, 'coverage');
    await openSection(page, 'Law updates');
    await page.getByText(/^Your deadlines are calculated using/).waitFor();
    await expectAccessible(page, 'law updates');
    await openSection(page, 'Devices');
    await expectAccessible(page, 'devices');
  });

  it('imports a legacy spreadsheet once its three bad rows are fixed in place', async () => {
    const page = await adminPage();
    await page.goto(`${baseUrl}/import`);
    await page.getByLabel(/^Drop a CSV or Excel workbook here/).setInputFiles({
      name: 'legacy.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from(legacyCsv(tag)),
    });
    await page.getByText('500 rows: 497 ready, 3 need fixing').waitFor();
    await expectAccessible(page, 'import preview');
    await page
      .getByRole('group', { name: 'Fix row 5' })
      .getByLabel(/^Arrival date/)
      .fill('2026-11-30');
    await page
      .getByRole('group', { name: 'Fix row 6' })
      .getByLabel(/^Requester name/)
      .fill('Fixed Resident');
    await page
      .getByRole('group', { name: 'Fix row 7' })
      .getByLabel(/^How was it received/)
      .selectOption('mail');
    await page.getByText('500 rows: 500 ready').waitFor();
    await page.getByRole('button', { name: 'Import 500 requests' }).click();
    await page.getByText('500 imported, 0 failed.', { exact: false }).waitFor({ timeout: 180_000 });
    await expectAccessible(page, 'import summary');

    // The same file again: every row is already there.
    await page.reload();
    await page.getByLabel(/^Drop a CSV or Excel workbook here/).setInputFiles({
      name: 'legacy.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from(legacyCsv(tag)),
    });
    await page
      .getByText('500 rows: 0 ready, 497 already imported, 3 need fixing')
      .waitFor({ timeout: 30_000 });
    expect(await page.getByRole('button', { name: /^Import/ }).isDisabled()).toBe(true);
  }, 240_000);
});
