import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { expectAccessible } from './support/accessibility';
import { launchBrowser } from './support/browser';

describe('interface served by the backend', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  it('renders the root element and keeps working after a reload at a deep path', async () => {
    const page = await browser.newPage();
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`${inject('baseUrl')}/`);
    await page.waitForSelector('#root > *');
    expect(await page.title()).toBe('Tavrimo Desktop');
    await expectAccessible(page, 'the first screen');

    await page.goto(`${inject('baseUrl')}/requests/does-not-matter`);
    await page.waitForSelector('#root > *');
    expect(await page.locator('#root').innerText()).not.toBe('');
    await expectAccessible(page, 'a deep path before sign-in');
    expect(errors).toEqual([]);
    await page.close();
  });
});
