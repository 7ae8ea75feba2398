import type { Page } from 'playwright-core';
import { E2E_DEMO_PASSWORD } from './backend';

/** Fills and sends the standard sign-in form, without waiting for what comes after it. */
export async function submitSignIn(
  page: Page,
  baseUrl: string,
  email: string,
  password: string = E2E_DEMO_PASSWORD,
): Promise<void> {
  await page.goto(`${baseUrl}/dashboard`);
  await page
    .getByLabel(/^(Email|Username)/)
    .first()
    .fill(email);
  await page
    .getByLabel(/^Password/)
    .first()
    .fill(password);
  await page.getByRole('button', { name: /^Sign in$/ }).click();
}

/** Signs a demo member in through the standard sign-in form and waits for the workspace. */
export async function signIn(page: Page, baseUrl: string, email: string): Promise<void> {
  await submitSignIn(page, baseUrl, email);
  await page.locator('#main-content').waitFor({ timeout: 30_000 });
}

/** The labels of the primary navigation's links, or [] when the layout has none. */
export async function primaryNavLabels(page: Page): Promise<string[]> {
  const nav = page.getByRole('navigation', { name: 'Primary' });
  if ((await nav.count()) === 0) return [];
  return (await nav.getByRole('link').allInnerTexts()).map((t) => t.trim());
}
