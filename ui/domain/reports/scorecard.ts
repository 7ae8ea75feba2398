/**
 * The agency's standing under the records law, counted from the records
 * each time: volume, timeliness, appeals lost, what is open and overdue, and
 * which exemptions withheld files cite. The request log, the scorecard and
 * the board packet count a request with the same functions below.
 */
import type { BusinessCalendar } from '../business-calendar';
import { parseCalendarDate, type CalendarDate } from '../calendar-date';
import { readClockState } from '../clock-types';
import { DUE_SOON_BUSINESS_DAYS, deadlineLight, type DeadlineLight } from '../deadline-light';
import { isRecord, readJsonField } from '../json-value';
import { OPEN_REQUEST_STATUSES } from '../vocabularies';

export interface ScoredRequest {
  id: string;
  status?: string | null;
  arrivalAt?: string | null;
  substantiveResponseDue?: string | null;
  initialResponseDue?: string | null;
  clockStateJson?: unknown;
}

export interface ScoredAppeal {
  requestId?: string | null;
  status?: string | null;
  determinationKind?: string | null;
}

export interface ScoredFile {
  requestId?: string | null;
  state?: string | null;
  exemptions?: readonly (string | null)[] | null;
}

export interface CountedKey {
  key: string;
  count: number;
}

export interface Scorecard {
  monthsActive: number;
  totalRequests: number;
  openRequests: number;
  overdueOpen: number;
  resolvedRequests: number;
  onTimeRequests: number;
  /** Undefined when nothing is resolved. */
  onTimePct?: number;
  totalAppeals: number;
  lostAppeals: number;
  exemptionMix: CountedKey[];
}

export const RESOLVED_REQUEST_STATUSES: readonly string[] = ['closed', 'deflected', 'withdrawn'];
/** Determinations that overturned the agency in whole or in part. */
export const LOST_DETERMINATIONS: readonly string[] = ['reversed', 'partial'];

export function isOpenRequest(status: string | null | undefined): boolean {
  return !!status && (OPEN_REQUEST_STATUSES as readonly string[]).includes(status);
}

export function isResolvedRequest(status: string | null | undefined): boolean {
  return !!status && RESOLVED_REQUEST_STATUSES.includes(status);
}

/** The date that governs a request: the final response due, else the first reply due. */
export function governingDue(request: ScoredRequest): CalendarDate | undefined {
  return (
    parseCalendarDate(request.substantiveResponseDue) ??
    parseCalendarDate(request.initialResponseDue)
  );
}

/**
 * A request's light: neutral unless it is open; otherwise the light of its
 * governing due date on its own clock, so a request whose deadline was met
 * (the clock stopped) is not counted overdue, as on the desk.
 */
export function requestLight(
  request: ScoredRequest,
  calendar: BusinessCalendar,
  today: CalendarDate,
  soonDays: number = DUE_SOON_BUSINESS_DAYS,
): DeadlineLight {
  if (!isOpenRequest(request.status)) return 'neutral';
  const state = readClockState(request.clockStateJson)?.clockState ?? 'running';
  return deadlineLight(calendar, governingDue(request), today, state, soonDays);
}

/** Whether the request's clock state records a constructive denial (a missed deadline). */
export function hasConstructiveDenial(clockStateJson: unknown): boolean {
  const state = readJsonField(clockStateJson);
  return (
    isRecord(state) && state.constructiveDenial !== undefined && state.constructiveDenial !== null
  );
}

/**
 * Whole months from `earliest` to `now` in UTC: the month difference, one
 * less when now's day of the month is before the earliest's; never below 0.
 */
export function monthsBetween(earliestMs: number, now: Date): number {
  const from = new Date(earliestMs);
  let months =
    (now.getUTCFullYear() - from.getUTCFullYear()) * 12 + (now.getUTCMonth() - from.getUTCMonth());
  if (now.getUTCDate() < from.getUTCDate()) months -= 1;
  return Math.max(0, months);
}

/** Each key with its count, most used first, ties by key. */
export function rankCounts(counts: ReadonlyMap<string, number>): CountedKey[] {
  return [...counts]
    .map(([key, count]) => ({ key, count }))
    .sort((a, b) => b.count - a.count || (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
}

/** round(part ÷ whole × 100), undefined when the whole is 0 or less. */
export function percentOf(part: number, whole: number): number | undefined {
  return whole > 0 ? Math.round((part / whole) * 100) : undefined;
}

/**
 * The scorecard over records already scoped to a period. `today` is the
 * workstation's date for deadline lights; `now` is the instant months are
 * counted to.
 */
export function computeScorecard(
  requests: readonly ScoredRequest[],
  appeals: readonly ScoredAppeal[],
  files: readonly ScoredFile[],
  calendar: BusinessCalendar,
  today: CalendarDate,
  now: Date,
  soonDays: number = DUE_SOON_BUSINESS_DAYS,
): Scorecard {
  let earliest = Number.POSITIVE_INFINITY;
  let open = 0;
  let overdue = 0;
  let resolved = 0;
  let onTime = 0;
  for (const r of requests) {
    const at = r.arrivalAt ? Date.parse(r.arrivalAt) : Number.NaN;
    if (!Number.isNaN(at) && at < earliest) earliest = at;
    if (isOpenRequest(r.status)) {
      open += 1;
      if (requestLight(r, calendar, today, soonDays) === 'over') overdue += 1;
    } else if (isResolvedRequest(r.status)) {
      resolved += 1;
      if (!hasConstructiveDenial(r.clockStateJson)) onTime += 1;
    }
  }
  const lost = appeals.filter(
    (a) => a.status === 'determined' && LOST_DETERMINATIONS.includes(a.determinationKind ?? ''),
  ).length;
  const exemptions = new Map<string, number>();
  for (const f of files) {
    if (f.state !== 'withheld') continue;
    for (const raw of f.exemptions ?? []) {
      const id = typeof raw === 'string' ? raw.trim() : '';
      if (id) exemptions.set(id, (exemptions.get(id) ?? 0) + 1);
    }
  }
  const card: Scorecard = {
    monthsActive: Number.isFinite(earliest) ? monthsBetween(earliest, now) : 0,
    totalRequests: requests.length,
    openRequests: open,
    overdueOpen: overdue,
    resolvedRequests: resolved,
    onTimeRequests: onTime,
    totalAppeals: appeals.length,
    lostAppeals: lost,
    exemptionMix: rankCounts(exemptions),
  };
  const pct = percentOf(onTime, resolved);
  if (pct !== undefined) card.onTimePct = pct;
  return card;
}

/** "<n>%", or "—" when there is no figure. */
export function percentText(pct: number | undefined): string {
  return pct === undefined ? '—' : `${pct}%`;
}
