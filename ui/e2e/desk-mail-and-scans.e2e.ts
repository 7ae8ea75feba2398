// Mail and scans at the desk: a letter sent from a request lands in the agency's outbox, and a
// scanned PDF dropped on intake has its text recognised into the request text.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchBrowser, seriousAxeViolations } from './support/browser';
import { signIn } from './support/sign-in';

const SCANNED_PDF = join(__dirname, '..', '..', 'testdata', 'ocr', 'scanned-request.pdf');

function outboxMessages(dataDir: string): string[] {
  const dir = join(dataDir, 'outbox');
  try {
    return readdirSync(dir)
      .filter((f) => f.endsWith('.eml'))
      .map((f) => readFileSync(join(dir, f), 'utf8'));
  } catch {
    return [];
  }
}

describe('desk mail and scans', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');
  const dataDir = inject('dataDir');

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  it('a letter sent from the request page lands in the outbox, addressed and recorded', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, 'rao@millbrook.example');
    await page.goto(`${baseUrl}/requests/demo-request-1002`);
    const form = page.getByRole('form', { name: 'Send a letter' });
    await form.waitFor();
    const subject = `Your records request ${Date.now().toString(36)}`;
    await form.getByLabel('Send to (email)').fill('jordan.lee@example.org');
    await form.getByLabel('Subject').fill(subject);
    const fillIns = form.getByRole('group', { name: /Fill-in fields/ }).getByRole('textbox');
    const count = await fillIns.count();
    expect(count).toBeGreaterThan(2);
    for (let i = 0; i < count; i += 1) await fillIns.nth(i).fill(i === 0 ? 'Jordan Lee' : `value ${i}`);
    await form.getByRole('button', { name: 'Send letter' }).click();

    await expect.poll(() => page.getByText('Letter sent').count(), { timeout: 15_000 }).toBeGreaterThan(0);
    await expect.poll(() => outboxMessages(dataDir).filter((m) => m.includes(subject)).length, { timeout: 10_000 }).toBe(1);
    const message = outboxMessages(dataDir).find((m) => m.includes(subject)) ?? '';
    expect(message).toMatch(/^To: .*jordan\.lee@example\.org/m);
    expect(message).toContain('Jordan Lee');
    await context.close();
  });

  it('a scanned PDF dropped on intake fills the request text with its recognised words', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, 'clerk@millbrook.example');
    await page.goto(`${baseUrl}/intake`);
    const intake = page.getByRole('form', { name: 'New request' });
    await intake.waitFor();
    await page.locator('input[type="file"]').first().setInputFiles(SCANNED_PDF);
    const text = intake.getByLabel(/^What are they asking for/);
    await expect.poll(async () => (await text.inputValue()).toLowerCase(), { timeout: 60_000 }).toContain('paving contract');
    expect((await text.inputValue()).toLowerCase()).toContain('elm street');
    expect(await seriousAxeViolations(page)).toEqual([]);
    await context.close();
  });
});
