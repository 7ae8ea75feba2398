import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, it } from 'vitest';
import { buildInterface, startBackend, type RunningBackend } from './support/backend';
import { expectAccessible } from './support/accessibility';
import { launchBrowser } from './support/browser';

describe('a build without backend configuration', () => {
  let backend: RunningBackend | undefined;
  let uiDir = '';

  beforeAll(async () => {
    uiDir = mkdtempSync(join(tmpdir(), 'tavrimo-ui-nocfg-'));
    buildInterface(uiDir, null);
    backend = await startBackend({ seed: false, uiDir });
  });
  afterAll(async () => {
    await backend?.stop();
    rmSync(uiDir, { recursive: true, force: true });
  });

  it('shows "No backend configured" in the workspace', async () => {
    const { browser, close } = await launchBrowser();
    try {
      const page = await browser.newPage();
      await page.goto(`${backend?.baseUrl ?? ''}/dashboard`);
      await page.getByRole('heading', { name: 'No backend configured' }).waitFor();
      await expectAccessible(page, 'no backend configured');
    } finally {
      await close();
    }
  });
});
