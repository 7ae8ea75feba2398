/**
 * Test support: loads the shared JSON vectors in /testdata and builds the
 * calendars they describe. Used only by the domain tests.
 */
import { readFileSync } from 'node:fs';
import type { BusinessCalendar } from './business-calendar';
import type { CalendarRules } from './statute-pack';
import { tenantCalendar, type TenantCalendarFields } from './tenant-calendar';

/** Reads `testdata/<relativePath>` as JSON. */
export function readVectors<T>(relativePath: string): T {
  const url = new URL(`../../testdata/${relativePath}`, import.meta.url);
  return JSON.parse(readFileSync(url, 'utf8')) as T;
}

/** Calendar options a vector may carry. */
export interface VectorCalendar {
  calendar?: TenantCalendarFields;
  calendarRules?: CalendarRules;
}

/** The calendar a vector case runs on. */
export function vectorCalendar(spec: VectorCalendar): BusinessCalendar {
  const base = tenantCalendar(spec.calendar ?? null);
  return spec.calendarRules ? { ...base, pack: spec.calendarRules } : base;
}
