// A request logged and found again with the keyboard alone: no pointer, only Tab, Shift+Tab,
// Enter, Space, arrow keys and typing, with the accessibility check on every screen passed.
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { CHANNEL_LABELS } from '../domain/vocabularies';
import { expectAccessible } from './support/accessibility';
import { E2E_DEMO_PASSWORD } from './support/backend';
import { launchBrowser } from './support/browser';
import { focused, labelled, reading, tabTo } from './support/keyboard';
import { keepScreenshot } from './support/screenshots';

describe('desk work by keyboard', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  it('the records officer signs in, logs a phoned-in request and opens it from the dashboard', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    const tag = `${Date.now().toString(36)}${Math.floor(Math.random() * 1e4)}`;
    const requester = `Keyboard Kay ${tag}`;

    // Sign-in form.
    await page.goto(`${baseUrl}/dashboard`);
    await page.getByRole('button', { name: /^Sign in$/ }).waitFor();
    await expectAccessible(page, 'sign-in');
    await tabTo(page, (f) => /^(Email|Username)/.test(f.name));
    await page.keyboard.type('rao@millbrook.example');
    await tabTo(page, labelled('Password'));
    await page.keyboard.type(E2E_DEMO_PASSWORD);
    await page.keyboard.press('Enter');
    await page.locator('#main-content').waitFor({ timeout: 30_000 });

    // To intake through the primary navigation.
    await tabTo(page, reading('Intake'));
    await page.keyboard.press('Enter');
    await page.waitForURL(/\/intake$/);
    const form = page.getByRole('form', { name: 'New request' });
    await form.waitFor();
    await expectAccessible(page, 'intake');

    await tabTo(page, labelled('Requester name'));
    await page.keyboard.type(requester);
    // The channel list is worked with the arrow keys, from its first entry down to "Phone".
    await tabTo(page, labelled('How was it received?'));
    await page.keyboard.press('Home');
    for (let i = 0; i < 2; i += 1) await page.keyboard.press('ArrowDown');
    expect(await form.getByLabel('How was it received?').inputValue()).toBe('phone');
    await tabTo(page, labelled('What are they asking for?'));
    await page.keyboard.type(
      `Call log ${tag}: recordings of the 911 calls about the Mill Road flood.`,
    );
    // Back up one field and forward again: Shift+Tab leaves the text as typed.
    await tabTo(page, labelled('How was it received?'), { backwards: true });
    expect((await focused(page))?.tag).toBe('select');
    await tabTo(page, reading('Save & start the clock'));
    await keepScreenshot(page, 'keyboard-intake-filled');
    await page.keyboard.press('Enter');

    // A request close to others is offered for a campaign first; Skip for now goes on.
    const skipCampaign = page.getByRole('button', { name: 'Skip for now' });
    await Promise.race([
      // Saving waits on the server's intake transaction; a busy machine can take a while.
      page.waitForURL((url) => !url.pathname.startsWith('/intake'), { timeout: 90_000 }),
      skipCampaign.waitFor({ timeout: 90_000 }),
      // A refused save fails here with the screen's own words rather than a time-out.
      page
        .locator('#intake-error')
        .waitFor({ timeout: 90_000 })
        .then(async () => {
          throw new Error(`saving failed: ${await page.locator('#intake-error').textContent()}`);
        }),
    ]);
    if (await skipCampaign.isVisible()) {
      await tabTo(page, reading('Skip for now'));
      await page.keyboard.press('Enter');
      await page.waitForURL((url) => !url.pathname.startsWith('/intake'));
    }
    await page.locator('#main-content h1').first().waitFor();
    await expectAccessible(page, 'after saving');

    // Home to the dashboard, the whole desk, and the new row opened with Enter.
    await tabTo(page, reading('Home'));
    await page.keyboard.press('Enter');
    await page.locator('.dashboard[aria-busy="false"]').waitFor({ timeout: 30_000 });
    await expectAccessible(page, 'dashboard');
    await tabTo(page, reading('All'));
    await page.keyboard.press('Space');
    expect(
      await page
        .getByRole('group', { name: 'Scope' })
        .getByRole('button', { name: 'All' })
        .getAttribute('aria-pressed'),
    ).toBe('true');
    // Each row's number is a real link, named for the request it opens.
    const shownId = await page
      .locator('tbody tr[data-row]', { hasText: requester })
      .first()
      .getByRole('link')
      .innerText();
    const row = await tabTo(page, (f) => f.tag === 'a' && f.text === shownId.trim(), {
      limit: 200,
    });
    expect(row.name).toMatch(/^Open request REQ-\d{4}-\d{4,}$/);
    const displayId = row.name.replace('Open request ', '');
    await keepScreenshot(page, 'keyboard-dashboard-row');
    await page.keyboard.press('Enter');

    await page.waitForURL(/\/requests\/[^/]+$/);
    await page.getByRole('heading', { level: 1, name: displayId }).waitFor({ timeout: 30_000 });
    expect(await page.locator('#rd-letter').getByLabel('Requester name').inputValue()).toBe(
      requester,
    );
    expect(
      await page
        .getByRole('form', { name: 'Send a letter' })
        .getByLabel('Request summary')
        .inputValue(),
    ).toContain(`Call log ${tag}`);
    await expectAccessible(page, 'request detail');
    expect(await page.locator('.request-detail').innerText()).toContain(
      ` · ${CHANNEL_LABELS.phone} · `,
    );
    await context.close();
  }, 180_000);
});
