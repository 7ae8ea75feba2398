// Benchmark: Largest Contentful Paint of the seeded agency's public request form, as headless
// Chromium reports it, over a few fresh page loads. Prints its figure; never fails on a time
// (target: under 2.5 s, the usual "good" bound).
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { startBackend, type RunningBackend } from '../e2e/support/backend';
import { launchBrowser } from '../e2e/support/browser';
import { benchLine } from './bench-line';

const REPEATS = 5;
let backend: RunningBackend | undefined;
let browser: Browser;
let closeBrowser: (() => Promise<void>) | undefined;

beforeAll(async () => {
  backend = await startBackend();
  ({ browser, close: closeBrowser } = await launchBrowser());
});

afterAll(async () => {
  await closeBrowser?.();
  await backend?.stop();
});

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? NaN;
}

it('portal largest contentful paint', async () => {
  const base = backend?.baseUrl ?? '';
  const paints: number[] = [];
  for (let i = 0; i < REPEATS; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${base}/p/millbrook`);
    await page.locator('.portal-form').waitFor();
    // The last candidate the browser reported by the time the form is up.
    const lcp = await page.evaluate(
      () =>
        new Promise<number>((resolve) => {
          new PerformanceObserver((list) => {
            const entries = list.getEntries();
            resolve(entries[entries.length - 1]?.startTime ?? NaN);
          }).observe({ type: 'largest-contentful-paint', buffered: true });
        }),
    );
    paints.push(lcp);
    await context.close();
  }
  console.log(benchLine('portal.lcp', median(paints), 'ms', '<2500'));
});
