// Mail and scans at the desk: a letter sent from a request lands in the agency's outbox, and a
// scanned PDF dropped on intake has its text recognised into the request text.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { expectAccessible } from './support/accessibility';
import { launchBrowser } from './support/browser';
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

  it('a letter sent from the request page starts filled from the request and lands in the outbox', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, 'rao@millbrook.example');
    await page.goto(`${baseUrl}/requests/demo-request-1002`);
    const form = page.getByRole('form', { name: 'Send a letter' });
    await form.waitFor();
    const displayId = ((await page.locator('#main-content h1').first().textContent()) ?? '').trim();
    expect(displayId).toMatch(/^REQ-\d{4}-\d{4,}$/);

    // The acknowledgment needs nothing the records do not already hold: this request was
    // acknowledged with an approximate date, and the signer is the signed-in officer.
    const status = form.getByRole('status');
    await expect
      .poll(() => form.getByLabel('Rao name').inputValue(), { timeout: 15_000 })
      .toBe('Rosa Ortega');
    expect(await status.textContent()).toBe('Every fill-in field has a value.');
    expect(await form.getByLabel('Request id').inputValue()).toBe(displayId);
    expect(await form.getByLabel('Approximate date').inputValue()).toMatch(/^\d{4}-\d{2}-\d{2}$/);
    expect(await form.getByLabel('Letter preview').textContent()).not.toContain('{{');
    const recipient = await form.getByLabel('Send to (email)').inputValue();
    expect(recipient).toContain('@');

    // An extension needs its reason and date from the user until one is recorded.
    await form.getByLabel('Letter type').selectOption({ label: 'Extension' });
    expect(await status.textContent()).toBe('Still to fill in: Extension reason, Revised date.');
    await expectAccessible(page, 'request detail, extension letter');
    await form.getByLabel('Letter type').selectOption({ label: 'Acknowledgment' });

    const subject = `Your records request ${Date.now().toString(36)}`;
    await form.getByLabel('Subject').fill(subject);
    await form.getByRole('button', { name: 'Send letter' }).click();
    await expect
      .poll(() => page.getByText('Letter sent').count(), { timeout: 15_000 })
      .toBeGreaterThan(0);
    await expect
      .poll(() => outboxMessages(dataDir).filter((m) => m.includes(subject)).length, {
        timeout: 10_000,
      })
      .toBe(1);
    const message = outboxMessages(dataDir).find((m) => m.includes(subject)) ?? '';
    expect(message).toContain(`To: `);
    expect(message).toContain(recipient);
    expect(message).toContain(displayId);
    expect(message).toContain('Rosa Ortega');
    await expectAccessible(page, 'request detail after sending');
    await context.close();
  });

  it('a scanned PDF dropped on intake fills the request text with its recognised words', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, 'clerk@millbrook.example');
    await page.goto(`${baseUrl}/intake`);
    const intake = page.getByRole('form', { name: 'New request' });
    await intake.waitFor();
    await expectAccessible(page, 'intake');
    await page.locator('input[type="file"]').first().setInputFiles(SCANNED_PDF);
    const text = intake.getByLabel(/^What are they asking for/);
    await expect
      .poll(async () => (await text.inputValue()).toLowerCase(), { timeout: 60_000 })
      .toContain('paving contract');
    expect((await text.inputValue()).toLowerCase()).toContain('elm street');
    await expectAccessible(page, 'intake with a scanned file read');
    await context.close();
  });
});
