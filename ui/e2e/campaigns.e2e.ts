// Campaigns end to end: five copies of one form letter arrive through the public portal; the
// records officer confirms them as one campaign with the keyboard, answers all five with one
// letter (five e-mails in the outbox, one to each requester, each with its own name) and
// splits one request off again.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it, onTestFailed } from 'vitest';
import type { Browser, Locator, Page } from 'playwright-core';
import { expectAccessible } from './support/accessibility';
import { launchBrowser } from './support/browser';
import { focused, tabTo, reading } from './support/keyboard';
import { keepScreenshot } from './support/screenshots';
import { signIn } from './support/sign-in';

const PORTAL = '/p/millbrook';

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

async function fileOnPortal(
  page: Page,
  baseUrl: string,
  name: string,
  email: string,
  text: string,
) {
  await page.goto(`${baseUrl}${PORTAL}`);
  await page.getByLabel('Your name').fill(name);
  await page.getByLabel('Your email').fill(email);
  await page.getByLabel(/What records/).fill(text);
  // The proof-of-work box: ticked from the keyboard, as its drawn tick covers the input.
  await page.locator('altcha-widget input[type="checkbox"]').focus();
  await page.keyboard.press('Space');
  await page.waitForFunction(
    () =>
      (
        document.querySelector('altcha-widget') as (Element & { getState?: () => string }) | null
      )?.getState?.() === 'verified',
    undefined,
    { timeout: 60_000 },
  );
  await page.getByRole('button', { name: 'Submit request' }).click();
  await page.locator('.portal-confirm-id').waitFor({ timeout: 30_000 });
}

describe('campaigns', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');
  const dataDir = inject('dataDir');
  const tag = `${Date.now().toString(36)}${Math.floor(Math.random() * 1e4)}`;
  const letter = `Under the Freedom of Information Law I request every email about the ${tag} quarry permit sent since January`;
  const requesters = Array.from({ length: 5 }, (_, i) => ({
    name: `Neighbour ${tag} ${i + 1}`,
    email: `neighbour${i + 1}.${tag}@example.org`,
  }));
  const subject = `Your request about the ${tag} quarry permit`;

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  it('confirms five portal copies as one campaign, answers each requester once, splits one off', async () => {
    const publicPage = await (await browser.newContext()).newPage();
    for (const r of requesters) await fileOnPortal(publicPage, baseUrl, r.name, r.email, letter);

    const page = await (await browser.newContext()).newPage();
    onTestFailed(() => keepScreenshot(page, 'campaigns-failed'));
    await signIn(page, baseUrl, 'rao@millbrook.example');
    await page
      .getByRole('navigation', { name: 'Primary' })
      .getByRole('link', { name: 'Route' })
      .click();
    await page.getByRole('link', { name: 'Campaigns' }).click();
    await page.getByRole('heading', { name: 'Campaigns', level: 1 }).waitFor();

    const card: Locator = page
      .locator('section.campaign-card')
      .filter({ hasText: tag })
      .filter({ has: page.getByRole('heading', { name: '5 near-identical requests' }) });
    await card.getByText('Possible campaign').waitFor({ timeout: 30_000 });
    await expectAccessible(page, 'campaigns with a possible campaign');
    await keepScreenshot(page, 'campaigns-possible');

    // Keyboard only: the first row's radio becomes the main request, then Confirm campaign.
    await card.getByRole('radio').first().focus();
    await page.keyboard.press('Space');
    await tabTo(page, reading('Confirm campaign'));
    expect((await focused(page))?.tag).toBe('button');
    await page.keyboard.press('Enter');
    await page.getByText('Grouped 5 requests. Confirmed by mistake?', { exact: false }).waitFor();
    await card.getByText('Confirmed campaign').waitFor();

    await card.getByRole('button', { name: 'Respond to campaign' }).click();
    await card.getByLabel('Subject').fill(subject);
    await card.getByLabel('Request summary').fill(`emails about the ${tag} quarry permit`);
    await card.getByLabel('Approximate date').fill('2027-01-29');
    await card.getByLabel('Rao name').fill('Rae Officer');
    await expectAccessible(page, 'campaign composer');
    await card.getByRole('button', { name: 'Send 5 letters' }).click();
    await card
      .getByText('Response sent to 5 of 5 requests — each sent and recorded separately.')
      .waitFor({ timeout: 60_000 });

    const campaignMail = () =>
      outboxMessages(dataDir).filter((m) => m.includes(`request about the ${tag}`));
    await expect.poll(() => campaignMail().length, { timeout: 30_000 }).toBe(5);
    const letters = campaignMail();
    for (const r of requesters) {
      const mine = letters.filter((m) => m.includes(r.email));
      expect(mine).toHaveLength(1);
      expect(mine[0]).toContain(`Dear ${r.name},`);
    }

    // Answering again with the same letter sends nothing more.
    await card.getByRole('button', { name: 'Respond to campaign' }).click();
    await card.getByLabel('Subject').fill(subject);
    await card.getByRole('button', { name: 'Send 5 letters' }).click();
    await card.getByText('Response sent to 5 of 5 requests', { exact: false }).waitFor();
    expect(campaignMail()).toHaveLength(5);

    await card.getByRole('button', { name: 'Split group' }).click();
    await card.getByRole('checkbox').first().check();
    await expectAccessible(page, 'splitting a campaign');
    await card.getByRole('button', { name: 'Split out 1 request' }).click();
    await page.getByText('Split 1 request out of the campaign.').waitFor();
    await expect.poll(() => card.getByRole('cell', { name: '—', exact: true }).count()).toBe(1);
    await keepScreenshot(page, 'campaigns-after-split');
  });
});
