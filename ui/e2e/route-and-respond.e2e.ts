// Routing a request to two departments and each department's side of the work; automatic
// routing of a body-camera request and its undo.
import { afterAll, beforeAll, describe, expect, inject, it, onTestFinished } from 'vitest';
import type { Browser } from 'playwright-core';
import { subtractBusinessDays } from '../domain/business-calendar';
import { calendarDate } from '../domain/calendar-date';
import { expectAccessible } from './support/accessibility';
import { E2E_DEMO_PASSWORD } from './support/backend';
import { apiSignIn, graphql, type ApiSession } from './support/backend-api';
import { launchBrowser } from './support/browser';
import { agencyClockSetting, recentWeekday } from './support/desk';
import { signIn } from './support/sign-in';

interface Order {
  id: string;
  deptId: string;
  status: string;
  internalDue: string | null;
}

async function submit(rao: ApiSession, displayId: string, text: string, arrival: string) {
  const data = await graphql<{ submitRequest: { id: string; initialResponseDue: string } }>(
    rao,
    'mutation ($d: String, $t: String, $a: AWSDateTime) { submitRequest(displayId: $d, requesterName: "Route Rita", sourceText: $t, arrivalAt: $a) { id initialResponseDue } }',
    { d: displayId, t: text, a: arrival },
  );
  return data.submitRequest;
}

async function ordersOf(session: ApiSession, requestId: string): Promise<Order[]> {
  const data = await graphql<{ listWorkOrders: { items: Order[] } }>(
    session,
    'query ($r: ID!) { listWorkOrders(filter: {requestId: {eq: $r}}, limit: 1000) { items { id deptId status internalDue } } }',
    { r: requestId },
  );
  return data.listWorkOrders.items;
}

describe('route and respond', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  it('routes to two departments; one returns its records, the other sends its order back', async () => {
    const setting = await agencyClockSetting(baseUrl, 'rao@millbrook.example');
    const rao = await apiSignIn(baseUrl, 'rao@millbrook.example', E2E_DEMO_PASSWORD);
    const displayId = `E2E-${Date.now().toString(36)}`;
    const arrival = `${recentWeekday(setting.today, 1)}T15:00:00.000Z`;
    const request = await submit(
      rao,
      displayId,
      'Snow removal logs and plough camera stills',
      arrival,
    );

    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, 'rao@millbrook.example');
    await page.goto(`${baseUrl}/triage`);
    await page.getByRole('row', { name: `Route ${displayId}, Route Rita` }).click();
    const editor = page.getByRole('region', { name: `Route ${displayId}` });
    await editor.getByRole('checkbox', { name: 'Police' }).check();
    await editor.getByRole('checkbox', { name: 'Public Works' }).check();
    await expectAccessible(page, 'triage');
    await editor.getByRole('button', { name: 'Send to 2 departments' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Confirm routing' }).click();
    await editor.waitFor({ state: 'detached' });
    await context.close();

    const internalDue = subtractBusinessDays(
      setting.calendar,
      calendarDate(request.initialResponseDue),
      3,
    );
    const orders = await ordersOf(rao, request.id);
    expect(orders.map((o) => [o.deptId, o.status, o.internalDue]).sort()).toEqual([
      ['dept-police', 'routed', internalDue],
      ['dept-works', 'routed', internalDue],
    ]);

    // The police responder sees only the police branch and takes it through to returned.
    const police = await browser.newContext();
    const pd = await police.newPage();
    await signIn(pd, baseUrl, 'police@millbrook.example');
    const card = pd.getByRole('article', { name: `${displayId} · Police` });
    await card.waitFor();
    expect(await pd.getByRole('article', { name: `${displayId} · Public Works` }).count()).toBe(0);
    await card.getByRole('button', { name: 'Acknowledge' }).click();
    await card.getByRole('button', { name: 'Start work' }).click();
    await card.locator('input[type=file]').setInputFiles({
      name: 'plough-log.txt',
      mimeType: 'text/plain',
      buffer: Buffer.from('Route 9 ploughed 05:10'),
    });
    await card.getByText('Uploaded').waitFor();
    await card.getByText('plough-log.txt').first().waitFor();
    await card.getByText('waiting for review').waitFor();
    await expectAccessible(pd, 'respond');
    await card.getByRole('button', { name: 'These are all my records' }).click();
    await card.getByLabel("Confirm you've provided all your records").fill('The log is attached.');
    await card.getByRole('button', { name: 'Confirm: these are all my records' }).click();
    await card.waitFor({ state: 'detached' });
    await police.close();

    // Public Works sends its order back.
    const works = await browser.newContext();
    const pw = await works.newPage();
    await signIn(pw, baseUrl, 'works@millbrook.example');
    const worksCard = pw.getByRole('article', { name: `${displayId} · Public Works` });
    await worksCard.getByRole('button', { name: "This isn't for my department" }).click();
    await worksCard.getByLabel("Why isn't this for your department?").fill('Police keeps these.');
    await worksCard.getByRole('button', { name: 'Send back to the records officer' }).click();
    await worksCard.waitFor({ state: 'detached' });
    await works.close();

    const after = await ordersOf(rao, request.id);
    expect(after.map((o) => [o.deptId, o.status]).sort()).toEqual([
      ['dept-police', 'returned'],
      ['dept-works', 'bounced'],
    ]);
  }, 240_000);

  it('routes a body-camera request automatically and the officer undoes it', async () => {
    const setting = await agencyClockSetting(baseUrl, 'rao@millbrook.example');
    const admin = await apiSignIn(baseUrl, 'admin@millbrook.example', E2E_DEMO_PASSWORD);
    const rao = await apiSignIn(baseUrl, 'rao@millbrook.example', E2E_DEMO_PASSWORD);
    const setAi = (c: string | null) =>
      graphql(
        admin,
        'mutation ($c: AWSJSON) { updateTenant(input: {id: "tenant-millbrook", aiConfigJson: $c}) { id } }',
        { c },
      );
    const before = await graphql<{ listTenants: { items: { aiConfigJson: string | null }[] } }>(
      admin,
      'query { listTenants { items { aiConfigJson } } }',
    );
    // The switch goes back as it was, so the specs that run later see the seeded agency.
    onTestFinished(async () => {
      await setAi(before.listTenants.items[0]?.aiConfigJson ?? null);
    });
    await setAi(JSON.stringify({ v: 1, enabled: true, kinds: { routing: true } }));
    const existing = await graphql<{ listDeptRecords: { items: { name: string }[] } }>(
      admin,
      'query { listDeptRecords(limit: 1000) { items { name } } }',
    );
    if (!existing.listDeptRecords.items.some((r) => r.name === 'Body-worn camera video')) {
      await graphql(
        admin,
        'mutation ($t: ID!) { createDeptRecord(input: {tenantId: $t, deptId: "dept-police", name: "Body-worn camera video", keywords: ["body camera", "body-camera video"]}) { id } }',
        { t: 'tenant-millbrook' },
      );
    }
    const displayId = `E2E-${Date.now().toString(36)}`;
    const request = await submit(
      rao,
      displayId,
      'Body camera video footage from the traffic stop on Elm Street',
      `${recentWeekday(setting.today, 1)}T15:00:00.000Z`,
    );

    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, 'rao@millbrook.example');
    await page.goto(`${baseUrl}/triage`);
    await page.getByRole('row', { name: `Route ${displayId}, Route Rita` }).click();
    await page.getByRole('button', { name: 'Suggest departments for me' }).click();
    await page.getByText('Sent to 1 department automatically').waitFor();
    expect((await ordersOf(rao, request.id)).map((o) => o.deptId)).toEqual(['dept-police']);
    await expectAccessible(page, 'triage after automatic routing');
    await page.getByRole('button', { name: 'Undo' }).click();
    await expect.poll(async () => (await ordersOf(rao, request.id)).length).toBe(0);
    await context.close();
  });
});
