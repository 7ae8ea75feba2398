/**
 * The open-items queue: every open request and every appealed request with
 * its due date and light, worst first. Shared by the dashboard and the tray
 * glance.
 */
import type { BusinessCalendar } from './business-calendar';
import { parseCalendarDate, type CalendarDate } from './calendar-date';
import { readClockState } from './clock-types';
import {
  DUE_SOON_BUSINESS_DAYS,
  LIGHT_RANK,
  deadlineLight,
  type DeadlineLight,
} from './deadline-light';
import type { Request } from './records';
import { OPEN_REQUEST_STATUSES } from './vocabularies';

/** The request fields the queue reads. */
export const OPEN_ITEM_FIELDS = [
  'id',
  'displayId',
  'status',
  'requesterName',
  'initialResponseDue',
  'substantiveResponseDue',
  'appealed',
  'appealWindowEnds',
  'assignedRao',
  'clockStateJson',
] as const;

export type OpenItemSource = Pick<Request, (typeof OPEN_ITEM_FIELDS)[number]>;

export interface OpenItem {
  /** The request id, with `-appeal` appended for an appeal item. */
  key: string;
  requestId: string;
  displayId: string;
  kind: 'request' | 'appeal';
  who: string;
  due?: CalendarDate;
  light: DeadlineLight;
  owner?: string;
}

/**
 * One `request` item per open request (due: the final due date, else the
 * first-reply due date) and one `appeal` item per appealed request (due: the
 * appeal window's end), each with its light (a request's on its own clock, so
 * a met deadline is neutral; an appeal window's always running; due soon
 * within `soonDays` business days); sorted by
 * light rank, then due date, items without a due date last.
 */
export function buildOpenItems(
  requests: readonly OpenItemSource[],
  calendar: BusinessCalendar,
  today: CalendarDate,
  soonDays: number = DUE_SOON_BUSINESS_DAYS,
): OpenItem[] {
  const items: OpenItem[] = [];
  const add = (r: OpenItemSource, kind: OpenItem['kind'], due: CalendarDate | undefined) => {
    // A request whose deadline was met (or that was withdrawn) has nothing left running; the
    // appeal window is the requester's, so it always runs.
    const state =
      kind === 'request' ? (readClockState(r.clockStateJson)?.clockState ?? 'running') : 'running';
    const item: OpenItem = {
      key: kind === 'appeal' ? `${r.id}-appeal` : r.id,
      requestId: r.id,
      displayId: r.displayId || '—',
      kind,
      who: r.requesterName || '—',
      light: deadlineLight(calendar, due, today, state, soonDays),
    };
    if (due) item.due = due;
    if (r.assignedRao) item.owner = r.assignedRao;
    items.push(item);
  };
  for (const r of requests) {
    if (r.status && (OPEN_REQUEST_STATUSES as readonly string[]).includes(r.status)) {
      add(
        r,
        'request',
        parseCalendarDate(r.substantiveResponseDue) ?? parseCalendarDate(r.initialResponseDue),
      );
    }
  }
  for (const r of requests) {
    if (r.appealed) add(r, 'appeal', parseCalendarDate(r.appealWindowEnds));
  }
  return items.sort((a, b) => {
    const rank = LIGHT_RANK[a.light] - LIGHT_RANK[b.light];
    if (rank !== 0) return rank;
    if (a.due === b.due) return 0;
    if (a.due === undefined) return 1;
    if (b.due === undefined) return -1;
    return a.due < b.due ? -1 : 1;
  });
}
