/**
 * The agency's business calendar and time zone, read from its tenant record.
 */
import type { BusinessCalendar, BusinessHours } from './business-calendar';
import { builtInCalendarRules } from './built-in-pack';
import { isRecord, readJsonField } from './json-value';
import { DEFAULT_TIME_ZONE, isValidTimeZone } from './time-zone';

/** The tenant fields the calendar and zone readers use. */
export interface TenantCalendarFields {
  id?: string | null;
  timezone?: string | null;
  businessHoursOpen?: string | null;
  businessHoursClose?: string | null;
  closureDays?: readonly (string | null)[] | null;
  holidayTogglesJson?: unknown;
}

export const DEFAULT_BUSINESS_HOURS: BusinessHours = Object.freeze({
  openMinutes: 540,
  closeMinutes: 1020,
});

const HOURS_MINUTES = /^(\d{1,2}):(\d{2})$/;

/** Minutes after midnight of an `H:MM` / `HH:MM` text, or undefined when it does not parse. */
export function parseTimeOfDay(text: unknown): number | undefined {
  if (typeof text !== 'string') return undefined;
  const m = HOURS_MINUTES.exec(text.trim());
  if (!m) return undefined;
  const hour = Number(m[1]);
  const minute = Number(m[2]);
  return hour <= 23 && minute <= 59 ? hour * 60 + minute : undefined;
}

function readBusinessHours(tenant: TenantCalendarFields): BusinessHours {
  const open = parseTimeOfDay(tenant.businessHoursOpen);
  const close = parseTimeOfDay(tenant.businessHoursClose);
  if (open === undefined || close === undefined || close <= open) return DEFAULT_BUSINESS_HOURS;
  return { openMinutes: open, closeMinutes: close };
}

function readHolidayToggles(value: unknown): Record<string, boolean> | undefined {
  const parsed = readJsonField(value);
  if (!isRecord(parsed)) return undefined;
  const toggles: Record<string, boolean> = {};
  for (const [id, observed] of Object.entries(parsed)) {
    if (typeof observed === 'boolean') toggles[id] = observed;
  }
  return toggles;
}

/**
 * The business calendar of an agency: the built-in pack's holiday rules, the
 * agency's holiday toggles and closure days, and its business hours (09:00–17:00
 * unless both stored times parse and close is after open). Without a tenant
 * record this is the default calendar. The result is frozen.
 */
export function tenantCalendar(tenant?: TenantCalendarFields | null): BusinessCalendar {
  const calendar: BusinessCalendar = {
    pack: builtInCalendarRules(),
    businessHours: DEFAULT_BUSINESS_HOURS,
  };
  if (tenant) {
    const toggles = readHolidayToggles(tenant.holidayTogglesJson);
    if (toggles) calendar.holidayToggles = Object.freeze(toggles);
    if (Array.isArray(tenant.closureDays)) {
      calendar.closureDays = Object.freeze(
        tenant.closureDays.filter((d): d is string => typeof d === 'string' && d.trim() !== ''),
      );
    }
    calendar.businessHours = Object.freeze(readBusinessHours(tenant));
  }
  return Object.freeze(calendar);
}

/**
 * The agency's IANA time zone, "America/New_York" when none is stored. A
 * stored zone the platform does not know also falls back, with a console
 * warning naming the tenant.
 */
export function tenantTimeZone(
  tenant?: TenantCalendarFields | null,
  warn: (message: string) => void = console.warn,
): string {
  const zone = tenant?.timezone?.trim() ?? '';
  if (zone === '') return DEFAULT_TIME_ZONE;
  if (isValidTimeZone(zone)) return zone;
  warn(
    `[timezone] tenant ${tenant?.id || '?'} has an invalid stored timezone "${tenant?.timezone ?? ''}"; falling back to ${DEFAULT_TIME_ZONE}`,
  );
  return DEFAULT_TIME_ZONE;
}
