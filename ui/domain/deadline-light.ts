/**
 * Deadline lights: whether a due date is on track, due soon or overdue.
 */
import { businessDaysUntil, type BusinessCalendar } from './business-calendar';
import { parseCalendarDate, type CalendarDate } from './calendar-date';
import type { ClockStatus } from './clock-types';

export type DeadlineLight = 'ok' | 'warn' | 'over' | 'neutral';

export const LIGHT_LABELS: Readonly<Record<DeadlineLight, string>> = {
  ok: 'On track',
  warn: 'Due soon',
  over: 'Overdue',
  neutral: '—',
};

/** Sort rank: the worst light first. */
export const LIGHT_RANK: Readonly<Record<DeadlineLight, number>> = {
  over: 0,
  warn: 1,
  ok: 2,
  neutral: 3,
};

/**
 * "Due soon" means the due date is today or at most this many business days
 * ahead, unless the agency set its own lead for approaching reminders.
 */
export const DUE_SOON_BUSINESS_DAYS = 2;

/**
 * The agency's due-soon lead: its `reminderApproachingDays` when that is a
 * whole number, the default otherwise (the server's reminders read it alike).
 */
export function dueSoonDays(
  tenant: { reminderApproachingDays?: number | null } | null | undefined,
): number {
  const days = tenant?.reminderApproachingDays;
  return typeof days === 'number' && Number.isInteger(days) ? days : DUE_SOON_BUSINESS_DAYS;
}

/**
 * The light of a due date seen from `today` (the workstation's local date).
 * Neutral without a due date or when the clock is not running; overdue once
 * today is past the due date; due soon when at most `soonDays` (two unless
 * the agency says otherwise) `nextBusinessDay` steps reach it.
 *
 * @example
 * // Due Thu 2026-12-03: from Tue 12-01 "warn"; from Fri 11-27 "ok" (four steps, Thanksgiving week).
 */
export function deadlineLight(
  calendar: BusinessCalendar,
  due: CalendarDate | string | null | undefined,
  today: CalendarDate,
  clockState: ClockStatus | string = 'running',
  soonDays: number = DUE_SOON_BUSINESS_DAYS,
): DeadlineLight {
  const dueDate = parseCalendarDate(due);
  if (!dueDate || clockState !== 'running') return 'neutral';
  if (today > dueDate) return 'over';
  return businessDaysUntil(calendar, today, dueDate, soonDays) <= soonDays ? 'warn' : 'ok';
}

/** The worst (lowest-ranked) light of a group; neutral for an empty group. */
export function worstLight(lights: Iterable<DeadlineLight>): DeadlineLight {
  let worst: DeadlineLight = 'neutral';
  for (const light of lights) if (LIGHT_RANK[light] < LIGHT_RANK[worst]) worst = light;
  return worst;
}

/** Display text of a light. */
export function lightLabel(light: DeadlineLight): string {
  return LIGHT_LABELS[light];
}
