import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { addBusinessDays } from '../domain/business-calendar';
import { builtInPack } from '../domain/built-in-pack';
import { addDays, type CalendarDate } from '../domain/calendar-date';
import { computeClock } from '../domain/clock';
import type { ClockEvent } from '../domain/clock-types';
import { expectAccessible } from './support/accessibility';
import { launchBrowser } from './support/browser';
import {
  agencyClockSetting,
  deskRowOf,
  logAndOpenRequest,
  logRequest,
  openWholeDesk,
  recentWeekday,
  type AgencyClockSetting,
} from './support/desk';
import { keepScreenshot } from './support/screenshots';
import { signIn } from './support/sign-in';

const CONFLICT =
  'This was changed by someone else while you were working. Refresh the page and try again.';

/** A requester name no other test (or earlier run on the same data) uses. */
function uniqueName(prefix: string): string {
  return `${prefix} ${Date.now().toString(36)}${Math.floor(Math.random() * 1e4)}`;
}

/** The governing deadline the dashboard and the request page show for a clock. */
function governingDue(
  setting: AgencyClockSetting,
  arrival: { date: CalendarDate; minutes: number },
  events: ClockEvent[] = [],
) {
  const clock = computeClock(builtInPack(), setting.calendar, arrival, events);
  return { clock, due: clock.substantiveResponseDue?.date ?? clock.initialResponseDue?.date };
}

async function recordAcknowledgment(
  page: Page,
  eventDate: string,
  approximateDate: string,
): Promise<void> {
  await page.getByRole('button', { name: 'We acknowledged the request' }).click();
  const form = page.getByRole('form', { name: 'We acknowledged the request' });
  await form.getByLabel('Event date').fill(eventDate);
  await form.getByLabel('Approximate response date').fill(approximateDate);
  await form.getByRole('button', { name: 'Save' }).click();
}

describe('desk work', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  it('a clerk logs a walk-in request and it shows on the dashboard with its first reply due date', async () => {
    const setting = await agencyClockSetting(baseUrl, 'clerk@millbrook.example');
    const receivedDate = recentWeekday(setting.today, 2);
    const { due, clock } = governingDue(setting, { date: receivedDate, minutes: 10 * 60 + 30 });
    expect(due).toBeDefined();

    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, 'clerk@millbrook.example');
    const name = uniqueName('Walk-in Wanda');

    // The preview under the form already names the date the saved request will carry.
    await page.goto(`${baseUrl}/intake`);
    await page.getByRole('form', { name: 'New request' }).waitFor();
    await expectAccessible(page, 'intake');
    await page
      .getByRole('form', { name: 'New request' })
      .getByLabel('Received date')
      .fill(receivedDate);
    await page.getByRole('form', { name: 'New request' }).getByLabel('Time').fill('10:30');
    const preview = page.getByRole('region', { name: 'Deadlines preview' });
    await expect.poll(() => preview.innerText()).toContain(clock.initialResponseDue?.date ?? '?');

    await logRequest(page, baseUrl, {
      requesterName: name,
      requestText: 'Copies of the 2025 snow-plough contract and its amendments.',
      channel: 'walk_in',
      receivedDate,
      receivedTime: '10:30',
    });
    await openWholeDesk(page, baseUrl);
    const row = deskRowOf(page, name);
    await row.waitFor();
    const [displayId, type, , dueCell] = await row.locator('td').allInnerTexts();
    expect(type).toBe('Request');
    expect(displayId).toMatch(/^REQ-\d{4}-\d{4,}$/);
    expect(dueCell?.startsWith(due ?? '?')).toBe(true);
    await keepScreenshot(page, 'desk-after-walk-in');
    await context.close();
  });

  it('the records officer records an acknowledgment with an approximate date and the deadline moves to it', async () => {
    const setting = await agencyClockSetting(baseUrl, 'rao@millbrook.example');
    const arrival = { date: recentWeekday(setting.today, 3), minutes: 11 * 60 };
    const before = governingDue(setting, arrival);
    const ackDate = addDays(arrival.date, 1);
    const approximateDate = addBusinessDays(setting.calendar, ackDate, 12);
    const ack: ClockEvent = { type: 'acknowledgment', date: ackDate, approximateDate };
    const after = governingDue(setting, arrival, [ack]);
    // The approximate date is within the ceiling, so it becomes the final response date.
    expect(after.due).toBe(approximateDate);
    expect(after.due).not.toBe(before.due);

    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, 'rao@millbrook.example');
    await logAndOpenRequest(page, baseUrl, {
      requesterName: uniqueName('Officer test'),
      requestText: 'Minutes of the planning board, January to March.',
      channel: 'mail',
      receivedDate: arrival.date,
      receivedTime: '11:00',
    });
    const panel = page.locator('#rd-deadline');
    await expect.poll(() => panel.textContent()).toContain(before.due ?? '?');
    expect(await panel.textContent()).toContain('First reply due');

    await recordAcknowledgment(page, ackDate, approximateDate);
    await expect.poll(() => panel.textContent(), { timeout: 15_000 }).toContain(approximateDate);
    expect(await panel.textContent()).toContain('Final response due');
    expect(await page.getByRole('alert').count()).toBe(0);
    await expectAccessible(page, 'request detail after an acknowledgment');
    await keepScreenshot(page, 'detail-after-acknowledgment');
    // The recorded action is listed with its estimated date, and survives a reload.
    await page.reload();
    await panel.waitFor();
    await expect.poll(() => panel.textContent()).toContain(approximateDate);
    expect(await page.locator('#rd-events').innerText()).toContain(
      `estimated date ${approximateDate}`,
    );
    await context.close();
  });

  it('a stale second tab is told that someone else changed the request', async () => {
    const setting = await agencyClockSetting(baseUrl, 'rao@millbrook.example');
    const arrivalDate = recentWeekday(setting.today, 1);
    const context = await browser.newContext();
    const first = await context.newPage();
    await signIn(first, baseUrl, 'rao@millbrook.example');
    const id = await logAndOpenRequest(first, baseUrl, {
      requesterName: uniqueName('Two tabs'),
      requestText: 'Police blotter for the first week of May.',
      channel: 'email',
      receivedDate: arrivalDate,
      receivedTime: '09:15',
    });
    const second = await context.newPage();
    await second.goto(`${baseUrl}/requests/${encodeURIComponent(id)}`);
    await second.locator('#rd-deadline').waitFor({ timeout: 30_000 });

    const ackDate = addDays(arrivalDate, 1);
    await recordAcknowledgment(first, ackDate, addBusinessDays(setting.calendar, ackDate, 5));
    await expect
      .poll(() => first.locator('#rd-events').innerText(), { timeout: 15_000 })
      .toContain('estimated date');

    // The second tab still holds the clock it loaded before the first tab's write.
    await recordAcknowledgment(second, ackDate, addBusinessDays(setting.calendar, ackDate, 8));
    await second.getByText(CONFLICT).waitFor({ timeout: 15_000 });
    await expectAccessible(second, 'request detail with a conflict');
    await keepScreenshot(second, 'detail-stale-tab-conflict');
    // Only the first tab's acknowledgment was kept.
    await second.reload();
    await second.locator('#rd-events').waitFor();
    const recorded = await second.locator('#rd-events').innerText();
    expect(recorded).toContain(`estimated date ${addBusinessDays(setting.calendar, ackDate, 5)}`);
    expect(recorded).not.toContain(
      `estimated date ${addBusinessDays(setting.calendar, ackDate, 8)}`,
    );
    await context.close();
  });

  it('the first screen shows the quick guide unfolded, later screens fold it, and the tiles answer to their visible words', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    // Signing in lands on the dashboard, the first page the guide opens on.
    await signIn(page, baseUrl, 'rao@millbrook.example');
    await page.locator('.dashboard[aria-busy="false"]').waitFor({ timeout: 30_000 });
    await page.getByRole('group', { name: 'Scope' }).getByRole('button', { name: /^All/ }).click();
    const guide = page.getByRole('region', { name: /^Quick guide/ });
    expect(await guide.getByRole('button', { name: 'Got it' }).isVisible()).toBe(true);
    // The colour key sits in the lede, directly above the tiles it explains.
    expect(
      await page
        .locator('.step-lede')
        .getByRole('button', { name: 'What the colors mean' })
        .count(),
    ).toBe(1);
    const overdue = page.getByRole('button', { name: /^Overdue \d+ items? — filter the list$/ });
    await overdue.click();
    expect(
      await page
        .getByRole('button', { name: /^Overdue \d+ items? — remove the filter$/ })
        .getAttribute('aria-pressed'),
    ).toBe('true');
    await expectAccessible(page, 'dashboard with the overdue filter on');
    await keepScreenshot(page, 'desk-guide-unfolded');
    await page.getByRole('button', { name: /^Overdue \d+ items? — remove the filter$/ }).click();
    expect(await overdue.getAttribute('aria-pressed')).toBe('false');

    await page.locator('.desk-items tbody tr').first().click();
    await page.locator('#rd-deadline').waitFor({ timeout: 30_000 });
    // On the request page the guide is one folded line; the request's header is on the first screen.
    expect(await guide.getByRole('button', { name: 'Got it' }).isVisible()).toBe(false);
    expect(
      await guide.getByRole('button', { name: 'Show the guide' }).getAttribute('aria-expanded'),
    ).toBe('false');
    const header = await page.locator('h1').first().boundingBox();
    expect((header?.y ?? 9999) + (header?.height ?? 0)).toBeLessThan(800);
    await expectAccessible(page, 'request detail');
    await keepScreenshot(page, 'detail-guide-folded');

    // The guide can still be read there, and skipped for good.
    await guide.getByRole('button', { name: 'Show the guide' }).click();
    expect(await guide.getByRole('button', { name: 'Got it' }).isVisible()).toBe(true);
    await guide.getByRole('button', { name: /^Skip/ }).click();
    expect(await guide.count()).toBe(0);

    await page.goto(`${baseUrl}/intake`);
    await page.getByRole('form', { name: 'New request' }).waitFor();
    expect(await guide.count()).toBe(0);
    await expectAccessible(page, 'intake');
    await context.close();
  });
});
