/**
 * Business-day arithmetic on an agency's calendar: weekends, observed
 * holidays and the agency's own closure days are not business days.
 */
import {
  dateToDayNumber,
  dayNumberToDate,
  isCalendarDate,
  weekdayOfDayNumber,
  type CalendarDate,
} from './calendar-date';
import { observedHolidayDayNumbers, type HolidayToggles } from './holidays';
import type { CalendarRules } from './statute-pack';

/** Opening and closing time, in minutes after midnight. */
export interface BusinessHours {
  openMinutes: number;
  closeMinutes: number;
}

/** The calendar every business-day computation takes (see `tenantCalendar`). */
export interface BusinessCalendar {
  pack: CalendarRules;
  holidayToggles?: HolidayToggles;
  closureDays?: readonly string[];
  businessHours: BusinessHours;
}

/**
 * A calendar prepared for fast lookups: closure days and per-year holiday sets
 * as day numbers. Holiday sets are built when a year is first asked for.
 */
interface PreparedCalendar {
  closures: Set<number>;
  holidaysByYear: Map<number, Set<number>>;
  /** Answers already worked out, by day number. */
  businessDays: Map<number, boolean>;
  calendar: BusinessCalendar;
}

// Frozen calendars (those from `tenantCalendar`) cannot change, so their
// prepared form is kept; any other calendar is prepared afresh on each call.
const prepared = new WeakMap<BusinessCalendar, PreparedCalendar>();

function isDeepFrozen(calendar: BusinessCalendar): boolean {
  return (
    Object.isFrozen(calendar) &&
    Object.isFrozen(calendar.pack) &&
    Object.isFrozen(calendar.pack.holidays) &&
    (calendar.holidayToggles === undefined || Object.isFrozen(calendar.holidayToggles)) &&
    (calendar.closureDays === undefined || Object.isFrozen(calendar.closureDays))
  );
}

function prepare(calendar: BusinessCalendar): PreparedCalendar {
  const known = prepared.get(calendar);
  if (known) return known;
  const closures = new Set<number>();
  for (const day of calendar.closureDays ?? []) {
    if (isCalendarDate(day)) closures.add(dateToDayNumber(day));
  }
  const result: PreparedCalendar = {
    closures,
    holidaysByYear: new Map(),
    businessDays: new Map(),
    calendar,
  };
  if (isDeepFrozen(calendar)) prepared.set(calendar, result);
  return result;
}

function holidaysOf(p: PreparedCalendar, year: number): Set<number> {
  let set = p.holidaysByYear.get(year);
  if (!set) {
    set = observedHolidayDayNumbers(p.calendar.pack, p.calendar.holidayToggles, year);
    p.holidaysByYear.set(year, set);
  }
  return set;
}

function yearOfDayNumber(dayNumber: number): number {
  return Number(dayNumberToDate(dayNumber).slice(0, 4));
}

function computeIsBusinessDay(p: PreparedCalendar, dayNumber: number): boolean {
  const weekday = weekdayOfDayNumber(dayNumber);
  if (weekday === 0 || weekday === 6) return false;
  if (p.closures.has(dayNumber)) return false;
  // A weekend shift can move a holiday across New Year, so the neighbouring
  // years' holidays are consulted as well.
  const year = yearOfDayNumber(dayNumber);
  return (
    !holidaysOf(p, year).has(dayNumber) &&
    !holidaysOf(p, year - 1).has(dayNumber) &&
    !holidaysOf(p, year + 1).has(dayNumber)
  );
}

function isBusinessDayNumber(p: PreparedCalendar, dayNumber: number): boolean {
  let answer = p.businessDays.get(dayNumber);
  if (answer === undefined) {
    answer = computeIsBusinessDay(p, dayNumber);
    p.businessDays.set(dayNumber, answer);
  }
  return answer;
}

function nextBusinessDayNumber(p: PreparedCalendar, dayNumber: number): number {
  let day = dayNumber + 1;
  while (!isBusinessDayNumber(p, day)) day += 1;
  return day;
}

/** True when `date` is neither a weekend day, a closure day nor an observed holiday. */
export function isBusinessDay(calendar: BusinessCalendar, date: CalendarDate): boolean {
  return isBusinessDayNumber(prepare(calendar), dateToDayNumber(date));
}

/** The first business day strictly after `date`. */
export function nextBusinessDay(calendar: BusinessCalendar, date: CalendarDate): CalendarDate {
  return dayNumberToDate(nextBusinessDayNumber(prepare(calendar), dateToDayNumber(date)));
}

/**
 * `nextBusinessDay` applied `n` times; `n` = 0 returns the date unchanged,
 * even when it is not a business day.
 *
 * @example
 * // Wednesday before Thanksgiving 2026 plus 5: Fri 27, Mon 30, Tue 1, Wed 2, Thu 3.
 * addBusinessDays(calendar, '2026-11-25', 5) // '2026-12-03'
 */
export function addBusinessDays(
  calendar: BusinessCalendar,
  date: CalendarDate,
  n: number,
): CalendarDate {
  const p = prepare(calendar);
  let day = dateToDayNumber(date);
  for (let i = 0; i < n; i += 1) day = nextBusinessDayNumber(p, day);
  return dayNumberToDate(day);
}

/**
 * The number of `nextBusinessDay` steps from `today` until the date reached
 * is on or after `due`; 0 when today is already on or after the due date.
 * Stops counting once `limit` is passed (the result is then `limit + 1`),
 * which lets the deadline light ask only whether the count is small.
 */
export function businessDaysUntil(
  calendar: BusinessCalendar,
  today: CalendarDate,
  due: CalendarDate,
  limit = Number.POSITIVE_INFINITY,
): number {
  if (today >= due) return 0;
  const p = prepare(calendar);
  const target = dateToDayNumber(due);
  let day = dateToDayNumber(today);
  let steps = 0;
  while (day < target) {
    if (steps > limit) return steps;
    day = nextBusinessDayNumber(p, day);
    steps += 1;
  }
  return steps;
}

/**
 * The nearest business day on or before `date`, then `n` business days back
 * from there.
 */
export function subtractBusinessDays(
  calendar: BusinessCalendar,
  date: CalendarDate,
  n: number,
): CalendarDate {
  const p = prepare(calendar);
  let day = dateToDayNumber(date);
  while (!isBusinessDayNumber(p, day)) day -= 1;
  for (let i = 0; i < n; i += 1) {
    day -= 1;
    while (!isBusinessDayNumber(p, day)) day -= 1;
  }
  return dayNumberToDate(day);
}
