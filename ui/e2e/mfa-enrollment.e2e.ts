import { afterAll, beforeAll, describe, expect, inject, it, onTestFailed } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { apiSignIn, graphql } from './support/backend-api';
import { expectAccessible } from './support/accessibility';
import { launchBrowser } from './support/browser';
import { addMember, addTenant } from './support/cli';
import { primaryNavLabels, submitSignIn } from './support/sign-in';
import { keepScreenshot } from './support/screenshots';
import { msLeftInStep, totpCode } from './support/totp';

const PASSWORD = 'Ashgrove-E2e-2026';
const MISMATCH =
  'That code didn’t match — codes change every 30 seconds; wait for the next one and re-enter.';

describe('TOTP codes', () => {
  // RFC 6238 appendix B, SHA-1, cut to six digits; the key is "12345678901234567890" in base 32.
  it.each([
    [59, '287082'],
    [1111111109, '081804'],
    [1234567890, '005924'],
    [2000000000, '279037'],
  ])('at %i s the code is %s', (seconds, code) => {
    expect(totpCode('GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ', seconds * 1000)).toBe(code);
  });
});

/** A code that will still be current when it arrives: waits out the end of a step. */
async function freshCode(key: string): Promise<string> {
  if (msLeftInStep() < 4000) await new Promise((r) => setTimeout(r, msLeftInStep() + 200));
  return totpCode(key);
}

async function enterCode(page: Page, code: string): Promise<void> {
  await page.getByLabel(/^Verification code/).fill(code);
  await page.getByRole('button', { name: 'Verify & continue' }).click();
}

describe('first-time two-factor enrollment', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');
  const tag = `${Date.now().toString(36)}${Math.floor(Math.random() * 1e4)}`;
  const clerkEmail = `clerk.${tag}@ashgrove.example`;

  beforeAll(async () => {
    // An agency of its own, so that demanding two-factor sign-in touches no other spec's members.
    const dataDir = inject('dataDir');
    const tenantId = addTenant(dataDir, 'Village of Ashgrove', `ashgrove-${tag}`);
    const adminEmail = `admin.${tag}@ashgrove.example`;
    addMember(dataDir, tenantId, adminEmail, ['tenant-admin'], PASSWORD);
    addMember(dataDir, tenantId, clerkEmail, ['intake-clerk'], PASSWORD);
    const admin = await apiSignIn(baseUrl, adminEmail, PASSWORD);
    await graphql(
      admin,
      'mutation ($input: UpdateTenantInput!) { updateTenant(input: $input) { id requireMfa } }',
      {
        input: { id: tenantId, requireMfa: true },
      },
    );
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  it('a member without an authenticator enrolls with the manual key and reaches the workspace', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    onTestFailed(() => keepScreenshot(page, 'mfa-enrollment-failed'));
    await submitSignIn(page, baseUrl, clerkEmail, PASSWORD);

    await page
      .getByRole('heading', { name: 'Set up two-factor authentication' })
      .waitFor({ timeout: 30_000 });
    const qr = page.getByRole('img', { name: 'TOTP enrollment QR code' });
    await qr.waitFor();
    expect(await qr.getAttribute('src')).toMatch(/^data:image\/png;base64,/);
    const key = ((await page.locator('.mfa-secret').textContent()) ?? '').trim();
    expect(key).toMatch(/^[A-Z2-7]{16,}=*$/);
    expect(await page.locator('#main-content').count()).toBe(0);
    await expectAccessible(page, 'two-factor enrollment');
    await keepScreenshot(page, 'mfa-enrollment');

    // A code from five minutes ago is refused with the retry advice, and nothing else changes.
    await enterCode(page, totpCode(key, Date.now() - 300_000));
    await page.getByText(MISMATCH).waitFor({ timeout: 15_000 });
    await expectAccessible(page, 'two-factor enrollment with a refused code');
    await keepScreenshot(page, 'mfa-enrollment-mismatch');
    expect(await page.locator('#main-content').count()).toBe(0);

    // The key shown must be the one the user pool holds (the page can be set up twice while
    // sign-in settles), so a current code from it is accepted.
    await enterCode(page, await freshCode(key));
    await page.locator('#main-content').waitFor({ timeout: 30_000 });
    expect(await primaryNavLabels(page)).toContain('Intake');
    await expectAccessible(page, 'workspace after enrollment');
    await keepScreenshot(page, 'mfa-enrolled-workspace');
    await context.close();
  });
});
