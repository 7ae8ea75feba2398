/**
 * The request log: every request of the agency as one row, its filters, its three sortable
 * columns and the spreadsheet of the rows shown.
 */
import type { BusinessCalendar } from './business-calendar';
import { parseCalendarDate, type CalendarDate } from './calendar-date';
import { DUE_SOON_BUSINESS_DAYS, deadlineLight, type DeadlineLight } from './deadline-light';
import type { Request } from './records';
import { instantDate } from './time-zone';
import {
  CHANNEL_LABELS,
  OPEN_REQUEST_STATUSES,
  REQUEST_STATUS_LABELS,
  REQUESTER_TYPE_LABELS,
  vocabularyLabel,
} from './vocabularies';

/** The request fields the log reads. */
export const LOG_REQUEST_FIELDS = [
  'id',
  'displayId',
  'status',
  'requesterName',
  'requesterId',
  'requesterType',
  'channel',
  'arrivalAt',
  'deemedReceiptDate',
  'initialResponseDue',
  'substantiveResponseDue',
  'appealWindowEnds',
] as const;

export type LogRequestSource = Pick<Request, (typeof LOG_REQUEST_FIELDS)[number]>;

export interface LogWorkOrderSource {
  requestId: string;
  deptId: string;
}

export interface LogRow {
  id: string;
  displayId: string;
  status: string;
  requesterName: string;
  requesterId: string;
  requesterType: string;
  channel: string;
  arrivalAt: string;
  /** The arrival instant's calendar date in the agency's zone; empty when unknown. */
  arrivalDate: string;
  deemedReceiptDate: string;
  initialResponseDue: string;
  substantiveResponseDue: string;
  appealWindowEnds: string;
  deptIds: readonly string[];
  departments: readonly string[];
  /** Final response due, else first reply due; empty when neither. */
  governingDue: string;
  light: DeadlineLight;
}

export interface LogContext {
  calendar: BusinessCalendar;
  today: CalendarDate;
  timeZone: string;
  soonDays?: number;
}

function arrivalDateOf(arrivalAt: string, zone: string): string {
  if (!arrivalAt) return '';
  try {
    return instantDate(arrivalAt, zone);
  } catch {
    // An instant the zone conversion cannot read still lists; it just has no date.
    return '';
  }
}

const OPEN = new Set<string>(OPEN_REQUEST_STATUSES);

/** One row per request, with the departments its work orders name. */
export function buildLogRows(
  requests: readonly LogRequestSource[],
  workOrders: readonly LogWorkOrderSource[],
  departmentNames: ReadonlyMap<string, string>,
  context: LogContext,
): LogRow[] {
  const deptsByRequest = new Map<string, string[]>();
  for (const wo of workOrders) {
    const list = deptsByRequest.get(wo.requestId);
    if (!list) deptsByRequest.set(wo.requestId, [wo.deptId]);
    else if (!list.includes(wo.deptId)) list.push(wo.deptId);
  }
  const soon = context.soonDays ?? DUE_SOON_BUSINESS_DAYS;
  return requests.map((r) => {
    const status = r.status ?? '';
    const governingDue =
      parseCalendarDate(r.substantiveResponseDue) ?? parseCalendarDate(r.initialResponseDue) ?? '';
    const light: DeadlineLight =
      OPEN.has(status) && governingDue
        ? deadlineLight(context.calendar, governingDue, context.today, 'running', soon)
        : 'neutral';
    const deptIds = deptsByRequest.get(r.id) ?? [];
    return {
      id: r.id,
      displayId: r.displayId ?? '',
      status,
      requesterName: r.requesterName ?? '',
      requesterId: r.requesterId ?? '',
      requesterType: r.requesterType ?? '',
      channel: r.channel ?? '',
      arrivalAt: r.arrivalAt ?? '',
      arrivalDate: arrivalDateOf(r.arrivalAt ?? '', context.timeZone),
      deemedReceiptDate: r.deemedReceiptDate ?? '',
      initialResponseDue: r.initialResponseDue ?? '',
      substantiveResponseDue: r.substantiveResponseDue ?? '',
      appealWindowEnds: r.appealWindowEnds ?? '',
      deptIds,
      departments: deptIds.map((id) => departmentNames.get(id) ?? id),
      governingDue,
      light,
    };
  });
}

export type DeadlineFilter = 'any' | 'due-soon' | 'overdue';

export interface LogFilters {
  number: string;
  /** A request status, or empty for any. */
  status: string;
  /** A department id, or empty for any. */
  deptId: string;
  requester: string;
  deadline: DeadlineFilter;
  receivedFrom: string;
  receivedTo: string;
}

export const NO_FILTERS: LogFilters = {
  number: '',
  status: '',
  deptId: '',
  requester: '',
  deadline: 'any',
  receivedFrom: '',
  receivedTo: '',
};

/** The rows every filter keeps. Texts match as typed data, trimmed and ignoring case. */
export function filterLogRows(rows: readonly LogRow[], filters: LogFilters): LogRow[] {
  const number = filters.number.trim().toLowerCase();
  const requester = filters.requester.trim().toLowerCase();
  const from = filters.receivedFrom.trim();
  const to = filters.receivedTo.trim();
  return rows.filter((row) => {
    if (number && !row.displayId.toLowerCase().includes(number)) return false;
    if (filters.status && row.status !== filters.status) return false;
    if (filters.deptId && !row.deptIds.includes(filters.deptId)) return false;
    if (requester && !row.requesterName.toLowerCase().includes(requester)) return false;
    if (filters.deadline === 'overdue' && row.light !== 'over') return false;
    if (filters.deadline === 'due-soon' && row.light !== 'over' && row.light !== 'warn')
      return false;
    if (from && !(row.arrivalDate && row.arrivalDate >= from)) return false;
    if (to && !(row.arrivalDate && row.arrivalDate <= to)) return false;
    return true;
  });
}

export type SortColumn = 'status' | 'deadline' | 'received';
export type SortDirection = 'asc' | 'desc';
export interface LogSort {
  column: SortColumn;
  direction: SortDirection;
}

export const INITIAL_SORT: LogSort = { column: 'received', direction: 'desc' };

/** Pressing a header: the active one flips; another starts ascending for Status, else descending. */
export function nextSort(current: LogSort, pressed: SortColumn): LogSort {
  if (current.column === pressed)
    return { column: pressed, direction: current.direction === 'asc' ? 'desc' : 'asc' };
  return { column: pressed, direction: pressed === 'status' ? 'asc' : 'desc' };
}

const STATUS_RANK: Readonly<Record<string, number>> = {
  intake: 0,
  routed: 1,
  assembling: 2,
  responded: 3,
  closed: 4,
  withdrawn: 5,
  deflected: 6,
};
const UNKNOWN_STATUS_RANK = 99;
/** Worst first, which is the deadline column's descending order. */
const LIGHT_ORDER: Readonly<Record<DeadlineLight, number>> = {
  over: 0,
  warn: 1,
  ok: 2,
  neutral: 3,
};
const NO_DUE = '9999';

function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** A sorted copy; the sort is stable, so equal rows keep the order they came in. */
export function sortLogRows(rows: readonly LogRow[], sort: LogSort): LogRow[] {
  const sign = sort.direction === 'asc' ? 1 : -1;
  let compare: (a: LogRow, b: LogRow) => number;
  if (sort.column === 'received') {
    compare = (a, b) => sign * compareText(a.arrivalAt, b.arrivalAt);
  } else if (sort.column === 'status') {
    compare = (a, b) =>
      sign *
        ((STATUS_RANK[a.status] ?? UNKNOWN_STATUS_RANK) -
          (STATUS_RANK[b.status] ?? UNKNOWN_STATUS_RANK)) ||
      // Ties read oldest first whichever way the column points.
      compareText(a.arrivalAt, b.arrivalAt);
  } else {
    // Descending is the natural "worst first, earliest due first" order; ascending reverses it.
    compare = (a, b) =>
      -sign *
      (LIGHT_ORDER[a.light] - LIGHT_ORDER[b.light] ||
        compareText(a.governingDue || NO_DUE, b.governingDue || NO_DUE));
  }
  return [...rows].sort(compare);
}

export const LOG_CSV_COLUMNS = [
  'Request',
  'Requester',
  'Requester type',
  'How it arrived',
  'Status',
  'Received',
  'Received (exact time)',
  'Clock start date',
  'First reply due',
  'Final response due',
  'Appeal window ends',
  'Departments',
] as const;

/**
 * One spreadsheet cell. A leading `=`, `+`, `-` or `@` would make a spreadsheet run the cell
 * as a formula, so it is kept as text by an apostrophe; quoting follows the usual CSV rule.
 */
export function logCsvCell(value: string): string {
  const guarded = /^[=+\-@]/.test(value) ? `'${value}` : value;
  return /[",\r\n]/.test(guarded) ? `"${guarded.replace(/"/g, '""')}"` : guarded;
}

function optionalLabel(labels: Readonly<Record<string, string>>, value: string): string {
  return value ? vocabularyLabel(labels, value) : '';
}

/** The rows as CSV text, in the order given, lines joined by CR LF. */
export function logCsv(rows: readonly LogRow[]): string {
  const lines = [LOG_CSV_COLUMNS.map(logCsvCell).join(',')];
  for (const row of rows) {
    lines.push(
      [
        row.displayId,
        row.requesterName,
        optionalLabel(REQUESTER_TYPE_LABELS, row.requesterType),
        optionalLabel(CHANNEL_LABELS, row.channel),
        optionalLabel(REQUEST_STATUS_LABELS, row.status),
        row.arrivalDate,
        row.arrivalAt,
        row.deemedReceiptDate,
        row.initialResponseDue,
        row.substantiveResponseDue,
        row.appealWindowEnds,
        row.departments.join('; '),
      ]
        .map(logCsvCell)
        .join(','),
    );
  }
  return lines.join('\r\n');
}

/** "tavrimo-request-log-<UTC date>.csv". */
export function logCsvFileName(now: Date): string {
  return `tavrimo-request-log-${now.toISOString().slice(0, 10)}.csv`;
}
