import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { expectAccessible } from './support/accessibility';
import { launchBrowser } from './support/browser';
import { primaryNavLabels, signIn } from './support/sign-in';

// Each demo member sees the workspace shape and phases its roles allow.
const roleCases: { email: string; shows: string[]; hides: string[]; bare: boolean }[] = [
  {
    email: 'admin@millbrook.example',
    shows: ['Home', 'Intake', 'Route', 'Admin'],
    hides: [],
    bare: false,
  },
  {
    email: 'rao@millbrook.example',
    shows: ['Home', 'Intake', 'Route', 'Review', 'Release'],
    hides: ['Admin'],
    bare: false,
  },
  {
    email: 'clerk@millbrook.example',
    shows: ['Home', 'Intake'],
    hides: ['Route', 'Admin'],
    bare: false,
  },
  { email: 'police@millbrook.example', shows: [], hides: [], bare: true },
  { email: 'appeals@millbrook.example', shows: [], hides: [], bare: true },
];

describe('signed-in workspace', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  it.each(roleCases)(
    '$email sees the right layout and navigation',
    async ({ email, shows, hides, bare }) => {
      const context = await browser.newContext();
      const page = await context.newPage();
      await signIn(page, inject('baseUrl'), email);
      const labels = await primaryNavLabels(page);
      if (bare) {
        expect(labels).toEqual([]);
      } else {
        for (const label of shows) expect(labels).toContain(label);
        for (const label of hides) expect(labels).not.toContain(label);
      }
      await expectAccessible(page, `the workspace of ${email}`);
      await context.close();
    },
  );

  it('opens the quick guide on the first visit only', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, inject('baseUrl'), 'reviewer@millbrook.example');
    const guide = page.getByRole('region', { name: /guide/i });
    await guide.first().waitFor();
    await expectAccessible(page, 'workspace with the quick guide');
    await page.getByRole('button', { name: 'Skip — dismiss the quick guide' }).click();
    await page.reload();
    // The help button appears in the same render that decides whether the guide opens.
    await page.getByRole('button', { name: 'Help / quick guide' }).waitFor();
    expect(await page.getByRole('button', { name: 'Dismiss the quick guide' }).count()).toBe(0);
    await context.close();
  });

  it('keeps a dismissed announcement dismissed', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, inject('baseUrl'), 'rao@millbrook.example');
    const dismiss = page.getByRole('button', { name: /^Dismiss announcement: / }).first();
    await dismiss.waitFor({ timeout: 15_000 });
    await expectAccessible(page, 'workspace with an announcement');
    const name = await dismiss.getAttribute('aria-label');
    await dismiss.click();
    expect(await page.getByRole('button', { name: name ?? '' }).count()).toBe(0);
    const announcementsAnswered = page.waitForResponse(
      (r) => r.request().postData()?.includes('listActiveAnnouncements') ?? false,
    );
    await page.reload();
    await page.locator('#main-content').waitFor();
    await (await announcementsAnswered).finished();
    expect(await page.getByRole('button', { name: name ?? '' }).count()).toBe(0);
    await context.close();
  });
});
