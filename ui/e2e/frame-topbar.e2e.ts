import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { expectAccessible } from './support/accessibility';
import { launchBrowser } from './support/browser';
import { keepScreenshot } from './support/screenshots';
import { signIn } from './support/sign-in';

interface BarGeometry {
  barHeight: number;
  /** Right edge of the last navigation link and left edge of the end group. */
  navRight: number;
  endLeft: number;
  linkTops: number[];
  barRight: number;
  viewport: number;
}

async function barGeometry(page: Page): Promise<BarGeometry> {
  return page.evaluate(() => {
    const box = (el: Element | null) => el?.getBoundingClientRect() ?? new DOMRect();
    const links = [...document.querySelectorAll('#primary-nav a')];
    const end = box(document.querySelector('.topbar-end'));
    return {
      barHeight: box(document.querySelector('.topbar')).height,
      navRight: Math.max(0, ...links.map((a) => box(a).right)),
      endLeft: end.left,
      linkTops: links.map((a) => Math.round(box(a).top)),
      barRight: end.right,
      viewport: window.innerWidth,
    };
  });
}

describe('workspace top bar', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  // The officer and the administrator have the most phases among the demo members.
  it.each(['rao@millbrook.example', 'admin@millbrook.example'])(
    'stays one row at 1280 pixels for %s',
    async (email) => {
      const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
      const page = await context.newPage();
      await signIn(page, baseUrl, email);
      const bar = await barGeometry(page);
      expect(bar.barHeight).toBeLessThan(70);
      expect(new Set(bar.linkTops).size).toBe(1);
      expect(bar.navRight).toBeLessThanOrEqual(bar.endLeft);
      expect(bar.barRight).toBeLessThanOrEqual(bar.viewport);
      // The sign-in name is reduced to initials on screen but still names the menu button.
      expect(await page.getByRole('button', { name: email }).count()).toBe(1);
      await expectAccessible(page, `the top bar of ${email}`);
      await keepScreenshot(page, `topbar-1280-${email.split('@')[0]}`);
      await context.close();
    },
  );

  it('moves the phases into the Menu panel when the window is narrow', async () => {
    const context = await browser.newContext({ viewport: { width: 900, height: 800 } });
    const page = await context.newPage();
    await signIn(page, baseUrl, 'rao@millbrook.example');
    const nav = page.getByRole('navigation', { name: 'Primary' });
    expect(await nav.isVisible()).toBe(false);
    expect((await barGeometry(page)).barHeight).toBeLessThan(70);
    await page.getByRole('button', { name: 'Menu — show navigation' }).click();
    expect(await nav.isVisible()).toBe(true);
    expect(await page.getByRole('button', { name: 'Help / quick guide' }).count()).toBe(1);
    await expectAccessible(page, 'the narrow top bar with its menu open');
    await keepScreenshot(page, 'topbar-900-menu-open');
    await nav.getByRole('link', { name: 'Intake' }).click();
    await page.waitForURL(/\/intake$/);
    expect(await nav.isVisible()).toBe(false);
    await context.close();
  });
});
