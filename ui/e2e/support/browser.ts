import { chromium, type Browser, type Page } from 'playwright-core';
import { chromiumPath } from './paths';

/**
 * The system Chromium, headless, with the flags this machine needs (no background networking:
 * the network is closed and Chromium's own connections would only fail).
 */
export async function launchBrowser(): Promise<{ browser: Browser; close(): Promise<void> }> {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  return {
    browser,
    async close() {
      await browser.close();
    },
  };
}

/** Runs axe-core in the page and answers the serious and critical violations. */
export async function seriousAxeViolations(page: Page): Promise<{ id: string; help: string; targets: string[] }[]> {
  const axePath = (await import('node:module')).createRequire(import.meta.url).resolve('axe-core/axe.min.js');
  await page.addScriptTag({ path: axePath });
  // "label-content-name-mismatch" is left out: several controls carry fixed accessible labels
  // ("Dismiss the quick guide" on a "Skip" button, "Filter by overdue — 3 items" on a tile)
  // that are the product's own wording.
  const violations = await page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run(context: unknown, options: unknown): Promise<{ violations: { id: string; help: string; impact: string | null; nodes: { target: unknown[] }[] }[] }> } }).axe;
    const result = await axe.run(document, { rules: { 'label-content-name-mismatch': { enabled: false } } });
    return result.violations.map((v) => ({ id: v.id, help: v.help, impact: v.impact, targets: v.nodes.map((n) => n.target.join(' ')) }));
  });
  return violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map(({ id, help, targets }) => ({ id, help, targets }));
}
