// Administration end to end: an invitation goes out through the outbox and the new member signs
// in with its temporary password; departments, settings and a spreadsheet import with rows
// fixed in place. The agency is made for this file alone, and every setting changed is put back.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  afterAll,
  beforeAll,
  describe,
  expect,
  inject,
  it,
  onTestFailed,
  onTestFinished,
} from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { expectAccessible } from './support/accessibility';
import { launchBrowser } from './support/browser';
import { apiSignIn, graphql, type ApiSession } from './support/backend-api';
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
  const lines = ['Request ID,Requester,Email,Request Text,Date Received,Time,Channel'];
  for (let i = 1; i <= 500; i++) {
    const day = String((i % 28) + 1).padStart(2, '0');
    let name = `Resident ${tag} ${i}`;
    let date = `2026-11-${day}`;
    let channel = 'email';
    if (i === 4) date = '11/31/2026';
    if (i === 5) name = '';
    if (i === 6) channel = 'carrier pigeon';
    // Rows 10–14 are one form letter sent in the same week: a possible campaign.
    const text =
      i >= 10 && i <= 14
        ? `Under FOIL please send every email about the ${tag} landfill expansion`
        : `Copies of permit ${i}, please`;
    const email = i % 10 === 0 ? `resident${i}.${tag}@harwick.example` : '';
    lines.push(`OLD-${tag}-${i},${name},${email},"${text}",${date},10:15,${channel}`);
  }
  return lines.join('\r\n') + '\r\n';
}

interface ClockDates {
  id: string;
  displayId: string | null;
  initialResponseDue: string | null;
}

async function requestDates(admin: ApiSession, id: string): Promise<ClockDates> {
  const data = await graphql<{ getRequest: ClockDates }>(
    admin,
    'query ($id: ID!) { getRequest(id: $id) { id displayId initialResponseDue } }',
    { id },
  );
  return data.getRequest;
}

async function closureDays(admin: ApiSession): Promise<string[]> {
  const data = await graphql<{
    listTenants: { items: { closureDays: (string | null)[] | null }[] };
  }>(admin, 'query { listTenants { items { closureDays } } }');
  return (data.listTenants.items[0]?.closureDays ?? []).filter((d): d is string => !!d);
}

describe('agency administration', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');
  const dataDir = inject('dataDir');
  const tag = `${Date.now().toString(36)}${Math.floor(Math.random() * 1e4)}`;
  const adminEmail = `admin.${tag}@ferncliff.example`;
  const clerkEmail = `clerk.${tag}@ferncliff.example`;

  let ferncliffId = '';

  beforeAll(async () => {
    const tenantId = addTenant(dataDir, 'Town of Ferncliff', `ferncliff-${tag}`);
    ferncliffId = tenantId;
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

  it('a closure day moves the due dates the preview listed, and each moved request says why', async () => {
    const admin = await apiSignIn(baseUrl, adminEmail, PASSWORD);
    const before = await closureDays(admin);
    // The calendar goes back as it was, whatever happens below.
    onTestFinished(async () => {
      const again = await apiSignIn(baseUrl, adminEmail, PASSWORD);
      await graphql(
        again,
        'mutation ($d: [String]) { updateBusinessCalendar(closureDays: $d, preview: false) }',
        { d: before },
      );
    });
    const created = await graphql<{ submitRequest: { id: string } }>(
      admin,
      'mutation ($n: String!, $t: String, $a: AWSDateTime) { submitRequest(requesterName: $n, sourceText: $t, arrivalAt: $a, channel: "email", requesterType: "citizen") { id } }',
      {
        n: `Closure ${tag}`,
        t: 'Minutes of the October board meeting',
        a: new Date().toISOString(),
      },
    );
    const request = await requestDates(admin, created.submitRequest.id);
    const due = request.initialResponseDue ?? '';
    expect(due).toMatch(/^\d{4}-\d{2}-\d{2}$/);

    const page = await adminPage();
    await page.getByRole('tab', { name: 'Calendar' }).click();
    await page.getByLabel('Closure day', { exact: true }).fill(due);
    await page.getByRole('button', { name: 'Add day' }).click();
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    const preview = page.getByRole('region', { name: 'Dates that will move' });
    await preview.getByText(`closure day ${due} added`, { exact: false }).waitFor();
    const row = preview.getByRole('row', {
      name: new RegExp(`${request.displayId ?? request.id}.*Initial response due`),
    });
    const cells = row.getByRole('cell');
    expect(await cells.nth(2).textContent()).toBe(due);
    const willBe = (await cells.nth(3).textContent()) ?? '';
    expect(willBe > due).toBe(true);
    await expectAccessible(page, 'calendar preview');
    await keepScreenshot(page, 'admin-calendar-preview');

    await preview.getByRole('button', { name: 'Save and move these dates' }).click();
    await page.getByText(/^Calendar saved\. \d+ open requests? got new dates\./).waitFor();
    expect((await requestDates(admin, request.id)).initialResponseDue).toBe(willBe);
    const events = await graphql<{
      listEventsByRequest: { items: { type: string; payloadJson: string | null }[] };
    }>(
      admin,
      'query ($r: ID!) { listEventsByRequest(requestId: $r) { items { type payloadJson } } }',
      { r: request.id },
    );
    const moved = events.listEventsByRequest.items.filter((e) => e.type === 'clock.recomputed');
    expect(moved).toHaveLength(1);
    expect(JSON.parse(moved[0]?.payloadJson ?? '{}')).toMatchObject({
      reason: expect.stringContaining(`closure day ${due} added`),
    });

    await page.goto(`${baseUrl}/requests/${request.id}`);
    await page.locator('#rd-audit > summary').click();
    await page.getByRole('cell', { name: 'Clock recomputed' }).waitFor();
  });

  it('request form questions, letterhead and portal look save on their own tabs; turnover hands off', async () => {
    const page = await adminPage();
    const admin = await apiSignIn(baseUrl, adminEmail, PASSWORD);
    const saved = await graphql<{
      listTenants: {
        items: {
          id: string;
          intakeFieldsJson: string | null;
          letterheadJson: string | null;
          portalBrandingJson: string | null;
        }[];
      };
    }>(
      admin,
      'query { listTenants { items { id intakeFieldsJson letterheadJson portalBrandingJson } } }',
    );
    const original = saved.listTenants.items[0]!;
    onTestFinished(async () => {
      const again = await apiSignIn(baseUrl, adminEmail, PASSWORD);
      await graphql(again, 'mutation ($i: UpdateTenantInput!) { updateTenant(input: $i) { id } }', {
        i: original,
      });
    });

    // Request form: a template question; relabelled before its first save, its key follows.
    await page.getByLabel(/^Add from a template/).selectOption({ label: 'ZIP / postal code' });
    await page.getByLabel('Question', { exact: true }).fill('Postal code');
    await expectAccessible(page, 'request form questions');
    await keepScreenshot(page, 'admin-request-form');
    await page
      .getByRole('region', { name: 'Request form' })
      .getByRole('button', { name: 'Save (unsaved changes)' })
      .click();
    await page.getByText('Request form saved.').waitFor();

    // Letterhead & portal: a palette too light for white text cannot be saved.
    await page.getByRole('tab', { name: 'Letterhead & portal' }).click();
    await page.getByLabel('Agency name', { exact: true }).fill('Town of Ferncliff');
    await page
      .getByRole('region', { name: 'Letterhead' })
      .getByRole('button', { name: 'Save (unsaved changes)' })
      .click();
    await page.getByText('Letterhead saved.').waitFor();
    await expectAccessible(page, 'letterhead and portal');
    // The live preview then shows the unreadable palette on purpose; the box says why.
    await page.getByLabel('Main color').fill('#ffffff');
    await page.getByText('These colors are hard to read').waitFor();
    await keepScreenshot(page, 'admin-portal-look');
    const portalSave = page
      .getByRole('region', { name: 'Public portal' })
      .getByRole('button', { name: 'Save (unsaved changes)' });
    await portalSave.click();
    await page.getByText(/^Portal palette fails accessibility \(WCAG AA\)/).waitFor();
    await page.getByRole('button', { name: 'Reset to default colors' }).click();
    await page.getByLabel('Records-office email').fill('Records@Ferncliff.example');
    await portalSave.click();
    await page.getByText('Public portal saved.').waitFor();

    const stored = (
      await graphql<{
        listTenants: {
          items: { intakeFieldsJson: string; letterheadJson: string; portalBrandingJson: string }[];
        };
      }>(
        admin,
        'query { listTenants { items { intakeFieldsJson letterheadJson portalBrandingJson } } }',
      )
    ).listTenants.items[0]!;
    expect(JSON.parse(stored.intakeFieldsJson).fields).toEqual([
      expect.objectContaining({
        key: 'postal_code',
        label: 'Postal code',
        enabled: false,
        order: 0,
      }),
    ]);
    expect(JSON.parse(stored.letterheadJson)).toEqual({
      agencyName: 'Town of Ferncliff',
      address: '',
      footer: '',
    });
    expect(JSON.parse(stored.portalBrandingJson)).toEqual({
      v: 1,
      contactEmail: 'records@ferncliff.example',
    });

    // Turnover: a records officer leaves; the successor is invited, then the leaver signed out.
    const leaver = `leaver.${tag}@ferncliff.example`;
    const successor = `successor.${tag}@ferncliff.example`;
    addMember(dataDir, ferncliffId, leaver, ['rao'], PASSWORD);
    await page.reload();
    await openSection(page, 'Turnover');
    const leaving = page.getByLabel('Person leaving');
    const option = await leaving.locator('option', { hasText: leaver }).getAttribute('value');
    await leaving.selectOption(option ?? '');
    await page.getByLabel(/^Successor email/).fill(successor);
    await expectAccessible(page, 'turnover');
    await keepScreenshot(page, 'admin-turnover');
    await page.getByRole('button', { name: 'Hand off' }).click();
    await page
      .getByText(`RAO turnover complete: deactivated ${leaver}; invited ${successor} as rao`, {
        exact: false,
      })
      .waitFor();
    await openSection(page, 'Users & roles');
    await page
      .getByRole('row', { name: new RegExp(leaver) })
      .getByRole('cell', { name: 'Signed out' })
      .waitFor();
    await page
      .getByRole('row', { name: new RegExp(successor) })
      .getByRole('cell', { name: 'Invited — not signed in yet' })
      .waitFor();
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
    // A long file lists its first rows and those needing a look; the rest on request.
    await page.getByText('(200 of 500)', { exact: false }).waitFor();
    await page.getByRole('button', { name: 'Show all 500 rows' }).waitFor();
    await expectAccessible(page, 'import preview');
    await keepScreenshot(page, 'import-preview');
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
    // Imported requests keep the requester's e-mail on themselves and make no profile.
    const admin = await apiSignIn(baseUrl, adminEmail, PASSWORD);
    const imported = await graphql<{
      listRequests: { items: { requesterEmail: string | null; requesterId: string | null }[] };
    }>(
      admin,
      'query ($d: String!) { listRequests(filter: { displayId: { eq: $d } }) { items { requesterEmail requesterId } } }',
      { d: `OLD-${tag}-10` },
    );
    expect(imported.listRequests.items).toEqual([
      { requesterEmail: `resident10.${tag}@harwick.example`, requesterId: null },
    ]);
    await page.getByText('These may be campaigns').waitFor({ timeout: 60_000 });
    await page.getByRole('button', { name: 'Review campaigns' }).waitFor();
    await expectAccessible(page, 'import summary');
    await keepScreenshot(page, 'import-summary');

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
