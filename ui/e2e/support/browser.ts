import { chromium, type Browser } from 'playwright-core';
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
