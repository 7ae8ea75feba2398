/** Screenshots of the states a spec passes through, written only when TAVRIMO_E2E_SHOTS names a folder. */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';

export async function keepScreenshot(page: Page, name: string): Promise<void> {
  const folder = process.env.TAVRIMO_E2E_SHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: join(folder, `${name}.png`), fullPage: true });
}
