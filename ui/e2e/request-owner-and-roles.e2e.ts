// Who has a request and who may change one, as the desk shows it: an officer takes a request
// and finds it under Mine, the dashboard's numbers are links, read-only roles get no intake, and
// administration shows its open section and every role by its label.
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { expectAccessible } from './support/accessibility';
import { apiSignIn, graphql } from './support/backend-api';
import { E2E_DEMO_PASSWORD } from './support/backend';
import { launchBrowser } from './support/browser';
import { focused, reading, tabTo } from './support/keyboard';
import { keepScreenshot } from './support/screenshots';
import { signIn } from './support/sign-in';

describe('request owner and read-only roles', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');
  const tag = Date.now().toString(36);

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  it('an officer takes a request with the keyboard and finds it under Mine, by a real link', async () => {
    const clerk = await apiSignIn(baseUrl, 'clerk@millbrook.example', E2E_DEMO_PASSWORD);
    const name = `Owner ${tag}`;
    const created = await graphql<{ submitRequest: { id: string; displayId: string } }>(
      clerk,
      'mutation ($d: String, $n: String!, $a: AWSDateTime) { submitRequest(displayId: $d, requesterName: $n, sourceText: "Paving contracts", arrivalAt: $a, channel: "email") { id displayId } }',
      {
        d: `REQ-2026-${String(90000 + (Date.now() % 9999)).padStart(5, '0')}`,
        n: name,
        a: new Date().toISOString(),
      },
    );
    const { id, displayId } = created.submitRequest;

    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    await signIn(page, baseUrl, 'rao@millbrook.example');
    await page.goto(`${baseUrl}/requests/${id}`);
    await page.locator('#rd-deadline').waitFor({ timeout: 30_000 });
    await page.getByText('Assigned to: nobody yet').waitFor();
    await tabTo(page, reading('Take this request'));
    expect((await focused(page))?.tag).toBe('button');
    await page.keyboard.press('Enter');
    await page
      .getByText('Assigned to: Rosa Ortega · rao@millbrook.example (you)')
      .waitFor({ timeout: 30_000 });
    await expectAccessible(page, 'request page with its assignee');
    await keepScreenshot(page, 'request-assignee');

    // Mine is the dashboard's default view; the row's number is a link to the request.
    await page.goto(`${baseUrl}/dashboard`);
    await page.locator('.dashboard[aria-busy="false"]').waitFor({ timeout: 30_000 });
    const link = page.getByRole('link', { name: `Open request ${displayId}` });
    await link.waitFor();
    expect(await link.getAttribute('href')).toBe(`/requests/${id}`);
    expect(await link.innerText()).toBe(displayId);
    await expectAccessible(page, 'dashboard with Mine');
    await keepScreenshot(page, 'dashboard-mine-links');
    await context.close();
  });

  it.each(['supervisor@millbrook.example', 'auditor@millbrook.example'])(
    '%s is offered no intake and is told so at its address',
    async (email) => {
      const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
      const page = await context.newPage();
      await signIn(page, baseUrl, email);
      await page.locator('.dashboard[aria-busy="false"]').waitFor({ timeout: 30_000 });
      expect(await page.getByRole('link', { name: 'New request' }).count()).toBe(0);
      await page.goto(`${baseUrl}/intake`);
      await page.getByRole('heading', { name: 'Not part of your role' }).waitFor();
      expect(await page.getByRole('form', { name: 'New request' }).count()).toBe(0);
      await expectAccessible(page, `intake address for ${email}`);
      await keepScreenshot(page, `read-only-intake-${email.split('@')[0]}`);
      await context.close();
    },
  );

  it('administration marks the open section and shows and offers every role by its label', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    await signIn(page, baseUrl, 'admin@millbrook.example');
    await page.goto(`${baseUrl}/admin`);
    const rail = page.getByRole('navigation', { name: 'Administration sections' });
    await rail.waitFor();
    await tabTo(page, reading('Users & roles'));
    await page.keyboard.press('Enter');
    const users = rail.getByRole('button', { name: 'Users & roles' });
    expect(await users.getAttribute('aria-current')).toBe('page');
    // The selected section stands out from the others, not only to a screen reader.
    const [chosen, other] = await Promise.all([
      users.evaluate((b) => getComputedStyle(b).borderLeftColor),
      rail
        .getByRole('button', { name: 'Devices' })
        .evaluate((b) => getComputedStyle(b).borderLeftColor),
    ]);
    expect(chosen).not.toBe(other);
    await page.getByRole('cell', { name: 'Auditor (read-only)' }).waitFor();
    expect(await page.getByRole('cell', { name: 'auditor', exact: true }).count()).toBe(0);
    await page.getByRole('checkbox', { name: /Auditor \(read-only\)/ }).waitFor();
    await expectAccessible(page, 'administration: users and the invite form');
    await keepScreenshot(page, 'admin-users-invite');
    await context.close();
  });

  it('sends the built files compressed, hashed names cached for a year and the page re-read', async () => {
    const page = await fetch(`${baseUrl}/`, { headers: { 'accept-encoding': 'br' } });
    expect(page.headers.get('cache-control')).toBe('no-cache');
    const html = await page.text();
    const script = /src="(\/assets\/[^"]+\.js)"/.exec(html)?.[1];
    expect(script).toBeTruthy();
    const asBrotli = await fetch(`${baseUrl}${script}`, {
      headers: { 'accept-encoding': 'gzip, br' },
    });
    expect(asBrotli.headers.get('content-encoding')).toBe('br');
    expect(asBrotli.headers.get('vary')).toBe('Accept-Encoding');
    expect(asBrotli.headers.get('cache-control')).toBe('public, max-age=31536000, immutable');
    expect(asBrotli.headers.get('content-type')).toContain('text/javascript');
    const asGzip = await fetch(`${baseUrl}${script}`, { headers: { 'accept-encoding': 'gzip' } });
    expect(asGzip.headers.get('content-encoding')).toBe('gzip');
    const plain = await fetch(`${baseUrl}${script}`, {
      headers: { 'accept-encoding': 'identity' },
    });
    expect(plain.headers.get('content-encoding')).toBeNull();
    // Each form decodes to the same script.
    expect(await asBrotli.text()).toBe(await plain.text());
  });
});
