/**
 * Desk-work steps shared by the end-to-end specs: logging a request on the intake screen,
 * finding it on the dashboard, and the agency's calendar for computing expected deadlines.
 */
import type { Page } from 'playwright-core';
import { addDays, type CalendarDate } from '../../domain/calendar-date';
import type { BusinessCalendar } from '../../domain/business-calendar';
import {
  tenantCalendar,
  tenantTimeZone,
  type TenantCalendarFields,
} from '../../domain/tenant-calendar';
import { instantToLocal } from '../../domain/time-zone';
import { CHANNEL_LABELS, type Channel } from '../../domain/vocabularies';
import { expectAccessible } from './accessibility';
import { apiSignIn, readOwnTenant } from './backend-api';
import { E2E_DEMO_PASSWORD } from './backend';

export interface AgencyClockSetting {
  calendar: BusinessCalendar;
  zone: string;
  /** The agency's date today. */
  today: CalendarDate;
}

/** The agency's business calendar and zone, read from the backend as a member sees them. */
export async function agencyClockSetting(
  baseUrl: string,
  email: string,
): Promise<AgencyClockSetting> {
  const tenant = (await readOwnTenant(
    await apiSignIn(baseUrl, email, E2E_DEMO_PASSWORD),
  )) as TenantCalendarFields;
  const zone = tenantTimeZone(tenant);
  return {
    calendar: tenantCalendar(tenant),
    zone,
    today: instantToLocal(new Date().toISOString(), zone).date,
  };
}

/** A weekday a few days back, so that every test starts from a plain business-day arrival. */
export function recentWeekday(today: CalendarDate, daysBack: number): CalendarDate {
  let date = addDays(today, -daysBack);
  while ([0, 6].includes(new Date(`${date}T12:00:00Z`).getUTCDay())) date = addDays(date, -1);
  return date;
}

export interface IntakeEntry {
  requesterName: string;
  requestText: string;
  channel: Channel;
  receivedDate: CalendarDate;
  receivedTime: string;
}

/** Fills the intake form and saves it; resolves once the screen has moved on. */
export async function logRequest(page: Page, baseUrl: string, entry: IntakeEntry): Promise<void> {
  await page.goto(`${baseUrl}/intake`);
  const form = page.getByRole('form', { name: 'New request' });
  await form.waitFor();
  await expectAccessible(page, 'intake');
  await form.getByLabel('Requester name').fill(entry.requesterName);
  await form
    .getByLabel('How was it received?')
    .selectOption({ label: CHANNEL_LABELS[entry.channel] });
  await form.getByLabel('What are they asking for?').fill(entry.requestText);
  await form.getByLabel('Received date').fill(entry.receivedDate);
  await form.getByLabel('Time').fill(entry.receivedTime);
  await form.getByRole('button', { name: 'Save & start the clock' }).click();
  // A request close to others is saved too, then offered for a campaign; this flow skips that.
  const skipCampaign = page.getByRole('button', { name: 'Skip for now' });
  const moved = page.waitForURL((url) => !url.pathname.startsWith('/intake'), { timeout: 20_000 });
  await Promise.race([
    moved,
    skipCampaign
      .waitFor({ timeout: 20_000 })
      .then(() => skipCampaign.click())
      .catch(() => undefined),
  ]);
  await moved;
  await page.locator('#main-content h1').first().waitFor();
  await expectAccessible(page, 'the screen after intake');
}

/** Opens the dashboard with every open item shown and waits until it has loaded. */
export async function openWholeDesk(page: Page, baseUrl: string): Promise<void> {
  await page.goto(`${baseUrl}/dashboard`);
  await page.locator('.dashboard[aria-busy="false"]').waitFor({ timeout: 30_000 });
  await page.getByRole('group', { name: 'Scope' }).getByRole('button', { name: /^All/ }).click();
  await expectAccessible(page, 'dashboard');
}

/** The dashboard row of the request filed under a requester name. */
export function deskRowOf(page: Page, requesterName: string) {
  return page.locator('.desk-items tbody tr').filter({ hasText: requesterName });
}

/** Logs a request, finds it on the dashboard and opens its page; answers the request's id. */
export async function logAndOpenRequest(
  page: Page,
  baseUrl: string,
  entry: IntakeEntry,
): Promise<string> {
  await logRequest(page, baseUrl, entry);
  await openWholeDesk(page, baseUrl);
  await deskRowOf(page, entry.requesterName).click();
  await page.waitForURL(/\/requests\/[^/]+$/);
  await page.locator('#rd-deadline').waitFor({ timeout: 30_000 });
  await expectAccessible(page, 'request detail');
  return decodeURIComponent(new URL(page.url()).pathname.split('/').pop() ?? '');
}
