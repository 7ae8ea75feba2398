/**
 * Calendar dates as `YYYY-MM-DD` text on the proleptic Gregorian calendar.
 *
 * Day arithmetic never involves a time zone: a date plus one day is the next
 * date, whatever the clocks do that night. Internally dates are converted to a
 * day number (days since 1970-01-01) so loops over business days stay cheap.
 */

/** A validated `YYYY-MM-DD` date. Compares correctly as text. */
export type CalendarDate = string & { readonly __brand: 'CalendarDate' };

/** Day of the week, 0 = Sunday … 6 = Saturday. */
export type WeekdayIndex = 0 | 1 | 2 | 3 | 4 | 5 | 6;

const ZERO = 48;

/** Value of `count` ASCII digits of `text` from `at`, or -1 when one is not a digit. */
function digits(text: string, at: number, count: number): number {
  let value = 0;
  for (let i = at; i < at + count; i += 1) {
    const d = text.charCodeAt(i) - ZERO;
    if (d < 0 || d > 9) return -1;
    value = value * 10 + d;
  }
  return value;
}

/** Whether `year` is a Gregorian leap year. */
export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

/** Number of days in `month` (1–12) of `year`. */
export function daysInMonth(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}

/** True when `text` is a `YYYY-MM-DD` date that exists (year 0001–9999). */
export function isCalendarDate(text: unknown): text is CalendarDate {
  // Hand-parsed rather than a regular expression: the clock checks every date it reads.
  if (typeof text !== 'string' || text.length !== 10 || text[4] !== '-' || text[7] !== '-')
    return false;
  const year = digits(text, 0, 4);
  const month = digits(text, 5, 2);
  const day = digits(text, 8, 2);
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

/** The text as a `CalendarDate`, or undefined when it is not a valid date. */
export function parseCalendarDate(text: unknown): CalendarDate | undefined {
  return isCalendarDate(text) ? text : undefined;
}

/**
 * The text as a `CalendarDate`; throws on anything else. Meant for literals and
 * data we ship, where a bad date is a defect rather than input.
 */
export function calendarDate(text: string): CalendarDate {
  if (!isCalendarDate(text)) throw new Error(`invalid date: ${text}`);
  return text;
}

function pad(n: number, width: number): string {
  return String(n).padStart(width, '0');
}

/** Builds the date for year, month (1–12) and day; the caller guarantees it exists. */
export function makeDate(year: number, month: number, day: number): CalendarDate {
  return `${pad(year, 4)}-${pad(month, 2)}-${pad(day, 2)}` as CalendarDate;
}

/** Year, month and day of a date. */
export function dateParts(date: CalendarDate): { year: number; month: number; day: number } {
  return { year: digits(date, 0, 4), month: digits(date, 5, 2), day: digits(date, 8, 2) };
}

/** Days since 1970-01-01 for a civil date (works for any Gregorian date). */
export function civilToDayNumber(year: number, month: number, day: number): number {
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const yoe = y - era * 400;
  const doy = Math.floor((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5) + day - 1;
  const doe = yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}

// Formatted dates by day number; business-day loops format the same few
// thousand dates over and over. Cleared when it grows past a working set.
const formatted = new Map<number, CalendarDate>();
const FORMATTED_LIMIT = 50_000;

/** The civil date of a day number. */
export function dayNumberToDate(dayNumber: number): CalendarDate {
  let date = formatted.get(dayNumber);
  if (date === undefined) {
    if (formatted.size >= FORMATTED_LIMIT) formatted.clear();
    date = formatDayNumber(dayNumber);
    formatted.set(dayNumber, date);
  }
  return date;
}

function formatDayNumber(dayNumber: number): CalendarDate {
  const z = dayNumber + 719468;
  const era = Math.floor(z / 146097);
  const doe = z - era * 146097;
  const yoe = Math.floor(
    (doe - Math.floor(doe / 1460) + Math.floor(doe / 36524) - Math.floor(doe / 146096)) / 365,
  );
  const doy = doe - (365 * yoe + Math.floor(yoe / 4) - Math.floor(yoe / 100));
  const mp = Math.floor((5 * doy + 2) / 153);
  const day = doy - Math.floor((153 * mp + 2) / 5) + 1;
  const month = mp < 10 ? mp + 3 : mp - 9;
  const year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return makeDate(year, month, day);
}

/** Days since 1970-01-01 of a date. */
export function dateToDayNumber(date: CalendarDate): number {
  return civilToDayNumber(digits(date, 0, 4), digits(date, 5, 2), digits(date, 8, 2));
}

/** Weekday of a day number (0 = Sunday). 1970-01-01 was a Thursday. */
export function weekdayOfDayNumber(dayNumber: number): WeekdayIndex {
  return ((((dayNumber + 4) % 7) + 7) % 7) as WeekdayIndex;
}

/** Weekday of a date (0 = Sunday … 6 = Saturday). */
export function weekdayOf(date: CalendarDate): WeekdayIndex {
  return weekdayOfDayNumber(dateToDayNumber(date));
}

/** The date `days` calendar days after `date` (negative goes back). */
export function addDays(date: CalendarDate, days: number): CalendarDate {
  return dayNumberToDate(dateToDayNumber(date) + days);
}

/** Whole days from `from` to `to` (positive when `to` is later). */
export function daysBetween(from: CalendarDate, to: CalendarDate): number {
  return dateToDayNumber(to) - dateToDayNumber(from);
}

/** The workstation's local calendar date ("today" for deadline lights). */
export function localToday(now: Date = new Date()): CalendarDate {
  return makeDate(now.getFullYear(), now.getMonth() + 1, now.getDate());
}
