/**
 * The report period shared by the scorecard and the board packet: a preset or
 * a custom date range, resolved to UTC bounds and a label. A request is in the
 * period when its arrival is at or after the start and before the end.
 */
import { parseCalendarDate } from '../calendar-date';

export type PeriodPreset =
  'all' | 'last_year' | 'last_quarter' | 'this_year' | 'this_quarter' | 'custom';

export const PERIOD_PRESETS: readonly { value: PeriodPreset; label: string }[] = [
  { value: 'all', label: 'All time' },
  { value: 'last_year', label: 'Last calendar year' },
  { value: 'last_quarter', label: 'Last quarter' },
  { value: 'this_year', label: 'This year so far' },
  { value: 'this_quarter', label: 'This quarter so far' },
  { value: 'custom', label: 'Custom range' },
];

export interface PeriodChoice {
  preset: PeriodPreset;
  /** `YYYY-MM-DD`, read only for `custom`; empty for none. */
  customStart: string;
  customEnd: string;
}

export const ALL_TIME: PeriodChoice = { preset: 'all', customStart: '', customEnd: '' };

/** Resolved bounds as epoch milliseconds; a missing bound is open. */
export interface ResolvedPeriod {
  startMs?: number;
  endMs?: number;
  label: string;
}

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** "Mon D, YYYY" of a calendar date text. */
export function periodDateText(date: string): string {
  const [y, m, d] = date.split('-').map(Number);
  return `${MONTHS[(m ?? 1) - 1] ?? ''} ${d ?? ''}, ${y ?? ''}`;
}

function utcMidnight(year: number, monthIndex: number, day = 1): number {
  return Date.UTC(year, monthIndex, day);
}

/**
 * Bounds and label of a period choice as seen at `now` (UTC). An unusable
 * custom date counts as empty; a custom range with neither date is all time.
 */
export function resolvePeriod(choice: PeriodChoice, now: Date): ResolvedPeriod {
  const year = now.getUTCFullYear();
  const quarter = Math.floor(now.getUTCMonth() / 3);
  switch (choice.preset) {
    case 'last_year':
      return {
        startMs: utcMidnight(year - 1, 0),
        endMs: utcMidnight(year, 0),
        label: `Calendar year ${year - 1}`,
      };
    case 'this_year':
      return { startMs: utcMidnight(year, 0), label: `${year} year to date` };
    case 'last_quarter': {
      const q = quarter === 0 ? 3 : quarter - 1;
      const y = quarter === 0 ? year - 1 : year;
      return {
        startMs: utcMidnight(y, q * 3),
        endMs: utcMidnight(y, q * 3 + 3),
        label: `Q${q + 1} ${y}`,
      };
    }
    case 'this_quarter':
      return {
        startMs: utcMidnight(year, quarter * 3),
        label: `Q${quarter + 1} ${year} to date`,
      };
    case 'custom':
      return customPeriod(choice.customStart, choice.customEnd);
    default:
      return { label: 'All time' };
  }
}

function customPeriod(startText: string, endText: string): ResolvedPeriod {
  const start = parseCalendarDate(startText.trim());
  const end = parseCalendarDate(endText.trim());
  const period: ResolvedPeriod = { label: 'All time' };
  if (start) period.startMs = Date.parse(`${start}T00:00:00Z`);
  // The end date is included: the bound is the midnight after it.
  if (end) period.endMs = Date.parse(`${end}T00:00:00Z`) + 86_400_000;
  if (start && end) period.label = `${periodDateText(start)} – ${periodDateText(end)}`;
  else if (start) period.label = `From ${periodDateText(start)}`;
  else if (end) period.label = `Through ${periodDateText(end)}`;
  return period;
}

export function isAllTime(period: ResolvedPeriod): boolean {
  return period.startMs === undefined && period.endMs === undefined;
}

/** Whether an arrival instant falls in the period; without an arrival only all time holds it. */
export function arrivedInPeriod(arrivalAt: string | null | undefined, period: ResolvedPeriod) {
  if (isAllTime(period)) return true;
  const at = arrivalAt ? Date.parse(arrivalAt) : Number.NaN;
  if (Number.isNaN(at)) return false;
  if (period.startMs !== undefined && at < period.startMs) return false;
  if (period.endMs !== undefined && at >= period.endMs) return false;
  return true;
}

interface Belongs {
  requestId?: string | null;
}

/**
 * The records a period counts: requests that arrived in it, and the records
 * that belong to one of those. All time counts everything, records without a
 * request included.
 */
export function scopeToPeriod<
  R extends { id: string; arrivalAt?: string | null },
  T extends Record<string, readonly Belongs[]>,
>(period: ResolvedPeriod, requests: readonly R[], related: T): { requests: R[] } & T {
  if (isAllTime(period)) return { requests: [...requests], ...related };
  const kept = requests.filter((r) => arrivedInPeriod(r.arrivalAt, period));
  const ids = new Set(kept.map((r) => r.id));
  const scoped: Record<string, readonly Belongs[]> = {};
  for (const [name, list] of Object.entries(related)) {
    scoped[name] = list.filter((x) => !!x.requestId && ids.has(x.requestId));
  }
  return { requests: kept, ...(scoped as T) };
}
