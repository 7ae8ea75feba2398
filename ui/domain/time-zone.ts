/**
 * Conversion between instants and wall-clock dates and times in an IANA time
 * zone. Offsets come from the platform's zone database through
 * `Intl.DateTimeFormat`.
 */
import { dateParts, isCalendarDate, makeDate, type CalendarDate } from './calendar-date';

/** A wall-clock date and time of day (minutes after midnight, 0–1439). */
export interface LocalDateTime {
  date: CalendarDate;
  minutes: number;
}

export const DEFAULT_TIME_ZONE = 'America/New_York';

const formatters = new Map<string, Intl.DateTimeFormat>();

function formatterFor(zone: string): Intl.DateTimeFormat {
  let f = formatters.get(zone);
  if (!f) {
    f = new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      hourCycle: 'h23',
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
      second: '2-digit',
      era: 'short',
    });
    formatters.set(zone, f);
  }
  return f;
}

/** True when the platform's date formatting accepts `zone` as a time zone. */
export function isValidTimeZone(zone: string): boolean {
  try {
    formatterFor(zone);
    return true;
  } catch {
    return false;
  }
}

interface WallParts {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
}

function wallParts(epochMs: number, zone: string): WallParts {
  const out: WallParts = { year: 0, month: 0, day: 0, hour: 0, minute: 0, second: 0 };
  let bc = false;
  for (const part of formatterFor(zone).formatToParts(new Date(epochMs))) {
    switch (part.type) {
      case 'year':
        out.year = Number(part.value);
        break;
      case 'month':
        out.month = Number(part.value);
        break;
      case 'day':
        out.day = Number(part.value);
        break;
      case 'hour':
        // Some engines print midnight as 24 even in 24-hour mode.
        out.hour = Number(part.value) % 24;
        break;
      case 'minute':
        out.minute = Number(part.value);
        break;
      case 'second':
        out.second = Number(part.value);
        break;
      case 'era':
        bc = part.value.startsWith('B');
        break;
      default:
        break;
    }
  }
  if (bc) out.year = 1 - out.year;
  return out;
}

function utcMs(p: WallParts): number {
  const d = new Date(0);
  d.setUTCFullYear(p.year, p.month - 1, p.day);
  d.setUTCHours(p.hour, p.minute, p.second, 0);
  return d.getTime();
}

/** The zone's offset from UTC, in milliseconds, at an instant. */
export function zoneOffsetMs(epochMs: number, zone: string): number {
  const truncated = Math.floor(epochMs / 1000) * 1000;
  return utcMs(wallParts(truncated, zone)) - truncated;
}

/**
 * The instant of a wall-clock date and time in `zone`, as ISO 8601 UTC text
 * with milliseconds. A time inside a spring-forward gap moves forward by the
 * gap; a time that occurs twice at fall-back maps to the earlier instant.
 * Throws "invalid date: <date>" or "invalid minutes: <minutes>".
 *
 * @example
 * localToInstant('2026-03-08', 150, 'America/New_York') // '2026-03-08T07:30:00.000Z' (03:30 EDT)
 * localToInstant('2026-11-01', 90, 'America/New_York')  // '2026-11-01T05:30:00.000Z' (01:30 EDT)
 */
export function localToInstant(date: string, minutes: number, zone: string): string {
  if (!isCalendarDate(date) || Number(date.slice(0, 4)) < 1900)
    throw new Error(`invalid date: ${date}`);
  if (!Number.isInteger(minutes) || minutes < 0 || minutes > 1439)
    throw new Error(`invalid minutes: ${minutes}`);
  const { year, month, day } = dateParts(date);
  const wall = utcMs({
    year,
    month,
    day,
    hour: Math.floor(minutes / 60),
    minute: minutes % 60,
    second: 0,
  });
  const c = zoneOffsetMs(wall, zone);
  const p = wall - c;
  const u = zoneOffsetMs(p, zone);
  let instant: number;
  if (u === c) instant = p;
  else {
    const q = wall - u;
    instant = zoneOffsetMs(q, zone) === u ? q : wall - Math.min(c, u);
  }
  return new Date(instant).toISOString();
}

const OFFSET_SUFFIX = /(?:Z|[+-]\d{2}:?\d{2})$/;

/**
 * The wall-clock date and minutes in `zone` of an instant given as ISO 8601
 * text ending in Z or a numeric offset (±HH:MM or ±HHMM). Throws
 * "instant lacks an explicit offset: <text>" or "invalid instant: <text>".
 */
export function instantToLocal(instant: string, zone: string): LocalDateTime {
  if (!OFFSET_SUFFIX.test(instant)) throw new Error(`instant lacks an explicit offset: ${instant}`);
  // Date.parse rolls impossible days over (Feb 30 → Mar 2); such a text is invalid.
  const datePart = /^(\d{4}-\d{2}-\d{2})(?:T|$)/.exec(instant)?.[1];
  const normalized = instant.replace(/([+-]\d{2})(\d{2})$/, '$1:$2');
  const ms = Date.parse(normalized);
  if (Number.isNaN(ms) || (datePart !== undefined && !isCalendarDate(datePart))) {
    throw new Error(`invalid instant: ${instant}`);
  }
  const p = wallParts(ms, zone);
  return { date: makeDate(p.year, p.month, p.day), minutes: p.hour * 60 + p.minute };
}

/** The calendar date of an instant in `zone`. */
export function instantDate(instant: string, zone: string): CalendarDate {
  return instantToLocal(instant, zone).date;
}
