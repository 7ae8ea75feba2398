import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { builtInPack } from '../domain/built-in-pack';
import { computeClock } from '../domain/clock';
import { instantToLocal } from '../domain/time-zone';
import { expectAccessible } from './support/accessibility';
import {
  apiSignIn,
  graphql,
  readOwnTenant,
  uploadRequestFile,
  waitForCleanScan,
  type ApiSession,
} from './support/backend-api';
import { E2E_DEMO_PASSWORD } from './support/backend';
import { launchBrowser } from './support/browser';
import { agencyClockSetting, deskRowOf, openWholeDesk } from './support/desk';
import { focused, labelled, reading, tabTo } from './support/keyboard';
import { keepScreenshot } from './support/screenshots';
import { signIn } from './support/sign-in';

const PORTAL = '/p/millbrook';
const ZIP_LABEL = 'Código postal';

async function session(baseUrl: string, email: string): Promise<ApiSession> {
  return apiSignIn(baseUrl, email, E2E_DEMO_PASSWORD);
}

async function setIntakeFields(admin: ApiSession, id: string, json: string | null): Promise<void> {
  await graphql(
    admin,
    'mutation ($input: UpdateTenantInput!) { updateTenant(input: $input) { id } }',
    { input: { id, intakeFieldsJson: json } },
  );
}

/**
 * The agency asks one extra (required) question on its public form. Answers the step that puts
 * the agency's questions back as they were, so the specs that run later log requests without it.
 */
async function addExtraQuestion(baseUrl: string): Promise<() => Promise<void>> {
  const admin = await session(baseUrl, 'admin@millbrook.example');
  const tenant = await readOwnTenant(admin);
  const id = String(tenant.id);
  const before = await graphql<{ listTenants: { items: { intakeFieldsJson: string | null }[] } }>(
    admin,
    'query { listTenants { items { intakeFieldsJson } } }',
  );
  const previous = before.listTenants.items[0]?.intakeFieldsJson ?? null;
  const fields = {
    v: 1,
    fields: [
      { key: 'zip', label: ZIP_LABEL, type: 'text', required: true, enabled: true, order: 0 },
    ],
  };
  await setIntakeFields(admin, id, JSON.stringify(fields));
  return async () => {
    const again = await session(baseUrl, 'admin@millbrook.example');
    await setIntakeFields(again, id, previous);
  };
}

interface StoredRequest {
  id: string;
  displayId: string;
  requesterName: string;
  arrivalAt: string;
  initialResponseDue: string | null;
  customFieldsJson: string | null;
  channel: string | null;
}

async function findRequest(staff: ApiSession, displayId: string): Promise<StoredRequest> {
  const data = await graphql<{ listRequests: { items: StoredRequest[] } }>(
    staff,
    'query ($f: ModelRequestFilterInput) { listRequests(filter: $f, limit: 10) { items { id displayId requesterName arrivalAt initialResponseDue customFieldsJson channel } } }',
    { f: { displayId: { eq: displayId } } },
  );
  const [found] = data.listRequests.items;
  if (!found) throw new Error(`request ${displayId} not stored`);
  return found;
}

/** Fills the public form with the keyboard alone and sends it; answers the confirmation number. */
async function fileByKeyboard(page: Page, name: string, email: string): Promise<string> {
  await page.locator('#portal-name').waitFor();
  await tabTo(page, labelled('Su nombre'));
  await page.keyboard.type(name);
  await tabTo(page, labelled('Su correo electrónico'));
  await page.keyboard.type(email);
  await tabTo(page, labelled('Yo soy'));
  await page.keyboard.press('ArrowDown'); // "Ciudadano"
  await tabTo(page, labelled('¿Qué registros solicita?'));
  await page.keyboard.type('Actas del consejo municipal de enero a marzo.');
  await tabTo(page, labelled(ZIP_LABEL));
  await page.keyboard.type('12345');
  // The proof-of-work check: a box the requester ticks; the browser then solves the puzzle.
  await tabTo(page, (f) => f.tag === 'altcha-widget' || f.tag === 'input');
  await page.keyboard.press('Space');
  await page.waitForFunction(
    () =>
      (
        document.querySelector('altcha-widget') as (Element & { getState?: () => string }) | null
      )?.getState?.() === 'verified',
    undefined,
    { timeout: 30_000 },
  );
  await tabTo(page, reading('Enviar solicitud'));
  expect((await focused(page))?.tag).toBe('button');
  await page.keyboard.press('Enter');
  const id = page.locator('.portal-confirm-id');
  await id.waitFor({ timeout: 30_000 });
  return (await id.innerText()).trim();
}

describe('public portal', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');
  const email = `vecina.${Date.now().toString(36)}@example.org`;
  const name = `Vecina ${Date.now().toString(36)}`;
  let displayId = '';
  let restoreQuestions: (() => Promise<void>) | undefined;

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
    restoreQuestions = await addExtraQuestion(baseUrl);
  });
  afterAll(async () => {
    await restoreQuestions?.();
    await close?.();
  });

  it('each view is accessible in every language', async () => {
    const page = await browser.newPage();
    for (const lang of ['en', 'en-simple', 'es']) {
      for (const view of ['', '/status', '/library']) {
        await page.goto(`${baseUrl}${PORTAL}${view}?lang=${lang}`);
        await page.locator('.portal-mh').waitFor();
        expect(await page.getAttribute('html', 'lang')).toBe(lang === 'es' ? 'es' : 'en');
        await expectAccessible(page, `portal ${view || 'form'} (${lang})`);
      }
    }
    await page.goto(`${baseUrl}/p/no-such-agency`);
    await page
      .getByRole('heading', { name: 'This records-request portal is not available' })
      .waitFor();
    await expectAccessible(page, 'portal not available');
    await page.close();
  });

  it('a member of the public files in Spanish with the keyboard and the desk sees the right due date', async () => {
    const page = await browser.newPage();
    await page.goto(`${baseUrl}${PORTAL}?lang=es`);
    await page.getByRole('heading', { level: 1 }).waitFor();
    expect(await page.locator('html').getAttribute('lang')).toBe('es');
    expect(await page.getByText('Enviar una solicitud').count()).toBeGreaterThan(0);
    // The built-in notices read in Spanish, and the reading room is in the portal's menu.
    await page.getByRole('heading', { name: 'Antes de enviar' }).waitFor();
    expect(await page.getByText(/^Antes de enviar, compruebe/).count()).toBe(1);
    expect(await page.getByText(/^Usted tiene derecho a solicitar registros/).count()).toBe(1);
    expect(await page.getByText('Freedom of Information Law', { exact: false }).count()).toBe(0);
    expect(
      await page
        .getByRole('navigation', { name: 'Secciones del portal' })
        .getByRole('link', { name: 'Biblioteca' })
        .count(),
    ).toBe(1);

    // Sending an empty form names what is missing, in Spanish.
    await page.getByRole('button', { name: 'Enviar solicitud' }).click();
    await page.getByText('Escriba su nombre y describa los registros que desea.').waitFor();

    displayId = await fileByKeyboard(page, name, email);
    expect(displayId).toMatch(/^REQ-\d{4}-\d{4,}$/);
    await page.getByRole('heading', { name: 'Solicitud recibida' }).waitFor();
    // The agency is where the request went; the number follows its own sentence.
    await page.getByText('Su solicitud de registros fue enviada a Town of Millbrook.').waitFor();
    expect(
      await page
        .getByText('Su número de confirmación es:')
        .evaluate((p) => p.nextElementSibling?.textContent),
    ).toBe(displayId);
    await expectAccessible(page, 'confirmation (es)');
    await keepScreenshot(page, 'portal-confirmation-es');
    await page.close();

    const staff = await session(baseUrl, 'rao@millbrook.example');
    const stored = await findRequest(staff, displayId);
    expect(stored.channel).toBe('portal');
    expect(JSON.parse(stored.customFieldsJson ?? '{}')).toEqual({ zip: '12345' });
    const setting = await agencyClockSetting(baseUrl, 'rao@millbrook.example');
    const clock = computeClock(
      builtInPack(),
      setting.calendar,
      instantToLocal(stored.arrivalAt, setting.zone),
    );
    expect(stored.initialResponseDue).toBe(clock.initialResponseDue?.date);

    const context = await browser.newContext();
    const desk = await context.newPage();
    await signIn(desk, baseUrl, 'rao@millbrook.example');
    await openWholeDesk(desk, baseUrl);
    const row = deskRowOf(desk, name);
    await row.waitFor();
    const [rowId, , , dueCell] = await row.locator('td').allInnerTexts();
    expect(rowId).toBe(displayId);
    expect(dueCell?.startsWith(clock.initialResponseDue?.date ?? '?')).toBe(true);
    await context.close();
  });

  it('the status page finds the request only with its e-mail and hands out released files', async () => {
    expect(displayId).not.toBe('');
    const page = await browser.newPage();
    await page.goto(`${baseUrl}${PORTAL}/status?id=${encodeURIComponent(displayId)}&lang=en`);
    expect(await page.getByLabel('Confirmation number').inputValue()).toBe(displayId);

    await page.getByLabel('The email you used').fill('someone.else@example.org');
    await page.getByRole('button', { name: 'Check status' }).click();
    await page.getByRole('heading', { name: 'We could not find that request' }).waitFor();
    await expectAccessible(page, 'status not found');

    // Release one cleared file to the requester.
    const staff = await session(baseUrl, 'rao@millbrook.example');
    const reviewer = await session(baseUrl, 'reviewer@millbrook.example');
    const stored = await findRequest(staff, displayId);
    const bytes = Buffer.from('%PDF-1.4\n% minutes\n');
    const fileId = await uploadRequestFile(staff, {
      requestId: stored.id,
      name: 'actas-enero.pdf',
      bytes,
      contentType: 'application/pdf',
    });
    await waitForCleanScan(staff, fileId);
    await graphql(
      reviewer,
      'mutation ($id: ID!) { transitionFileNode(fileId: $id, expectedState: "internal_pending_review", to: "cleared") }',
      { id: fileId },
    );
    const assembled = await graphql<{ assembleReleasePackage: string }>(
      staff,
      // The test server has no virus signatures: releasing its unscanned file is confirmed.
      'mutation ($r: ID!, $f: [ID!]!, $to: String) { assembleReleasePackage(requestId: $r, fileIds: $f, deliveredTo: $to, releaseUnscanned: true) }',
      { r: stored.id, f: [fileId], to: email },
    );
    const releaseId = (JSON.parse(assembled.assembleReleasePackage) as { id: string }).id;
    await graphql(
      staff,
      'mutation ($id: ID!, $to: String) { markReleaseSent(releaseId: $id, deliveredTo: $to) }',
      { id: releaseId, to: email },
    );

    await page.getByLabel('The email you used').fill(email.toUpperCase());
    await page.getByRole('button', { name: 'Check status' }).click();
    await page.getByRole('heading', { name: `Request ${displayId}` }).waitFor();
    await page.getByRole('button', { name: 'Check for your records' }).click();
    const link = page.getByRole('link', { name: 'actas-enero.pdf' });
    await link.waitFor();
    await expectAccessible(page, 'status with released files');
    await keepScreenshot(page, 'portal-status-released');
    const response = await fetch(new URL((await link.getAttribute('href')) ?? '', baseUrl));
    expect(response.ok).toBe(true);
    expect(Buffer.from(await response.arrayBuffer()).equals(bytes)).toBe(true);
    await page.close();
  });
});
