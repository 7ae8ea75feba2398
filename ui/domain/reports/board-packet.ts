/**
 * The board packet's figures beyond the scorecard: how requests ended,
 * appeals by decision and by subject, department performance and fee
 * recovery, over records already scoped to the report period.
 */
import type { BusinessCalendar } from '../business-calendar';
import { parseCalendarDate, type CalendarDate } from '../calendar-date';
import { DUE_SOON_BUSINESS_DAYS, deadlineLight } from '../deadline-light';
import { readJsonField } from '../json-value';
import { percentOf, type ScoredAppeal } from './scorecard';

export interface LabelledCount {
  key: string;
  label: string;
  count: number;
}

export interface PacketWorkOrder {
  requestId?: string | null;
  deptId?: string | null;
  status?: string | null;
  internalDue?: string | null;
}

export interface PacketFee {
  requestId?: string | null;
  status?: string | null;
  amountCents?: number | null;
  lineItemsJson?: unknown;
}

export interface PacketAppeal extends ScoredAppeal {
  contested?: string | null;
}

export interface DepartmentFigures {
  deptId: string;
  deptName: string;
  total: number;
  returned: number;
  completionPct?: number;
  onTimeReturned: number;
  datedReturned: number;
}

export interface FeeFigures {
  assessedCount: number;
  assessedCents: number;
  collectedCents: number;
  waivedCents: number;
  outstandingCents: number;
  recoveryPct?: number;
  byKind: { kind: string; cents: number }[];
}

export interface PacketExtras {
  outcomeMix: LabelledCount[];
  appealDeterminations: LabelledCount[];
  appealsByContested: LabelledCount[];
  departments: DepartmentFigures[];
  fees: FeeFigures;
}

const OUTCOMES = [
  { key: 'closed', label: 'Fulfilled / closed' },
  { key: 'withdrawn', label: 'Withdrawn by requester' },
  { key: 'deflected', label: 'Deflected (no records / referred)' },
] as const;

const DETERMINATIONS = [
  { key: 'affirmed', label: 'Affirmed (agency upheld)' },
  { key: 'reversed', label: 'Reversed (agency overturned)' },
  { key: 'partial', label: 'Partial (split determination)' },
] as const;

const CONTESTED = [
  { key: 'denial', label: 'Denial of access' },
  { key: 'fees', label: 'Fees' },
  { key: 'adequacy_of_search', label: 'Adequacy of search' },
  { key: 'format', label: 'Format' },
] as const;

export const FEE_KIND_REPORT_LABELS: Readonly<Record<string, string>> = {
  paper_copies: 'Paper copies',
  labor: 'Labor',
  postage: 'Postage',
  media: 'Media',
  other: 'Other',
};

function tally<T>(
  entries: readonly { key: string; label: string }[],
  items: readonly T[],
  keyOf: (item: T) => string | null | undefined,
): LabelledCount[] {
  return entries.map(({ key, label }) => ({
    key,
    label,
    count: items.filter((item) => keyOf(item) === key).length,
  }));
}

const amountOf = (value: unknown): number =>
  typeof value === 'number' && Number.isFinite(value) ? value : 0;

/**
 * Line items of a fee: a JSON list (text or parsed); anything else holds none.
 * A line's amount is its `amountCents`, else its quantity times its unit price.
 */
function lineItemsOf(value: unknown): { kind: string; cents: number }[] {
  const parsed = readJsonField(value);
  if (!Array.isArray(parsed)) return [];
  const items: { kind: string; cents: number }[] = [];
  for (const item of parsed as unknown[]) {
    if (typeof item !== 'object' || item === null || Array.isArray(item)) continue;
    const rec = item as Record<string, unknown>;
    const kind = typeof rec.kind === 'string' ? rec.kind : 'other';
    // Older fee records keep only the quantity and the unit price of a line.
    const cents =
      typeof rec.amountCents === 'number'
        ? amountOf(rec.amountCents)
        : amountOf(rec.quantity) * amountOf(rec.unitCents);
    items.push({ kind, cents });
  }
  return items;
}

export function feeFigures(fees: readonly PacketFee[]): FeeFigures {
  const figures: FeeFigures = {
    assessedCount: 0,
    assessedCents: 0,
    collectedCents: 0,
    waivedCents: 0,
    outstandingCents: 0,
    byKind: [],
  };
  const byKind = new Map<string, number>();
  for (const fee of fees) {
    const amount = amountOf(fee.amountCents);
    figures.assessedCount += 1;
    figures.assessedCents += amount;
    if (fee.status === 'paid') figures.collectedCents += amount;
    else if (fee.status === 'waived') figures.waivedCents += amount;
    else if (fee.status === 'pending' || fee.status === 'demanded')
      figures.outstandingCents += amount;
    for (const item of lineItemsOf(fee.lineItemsJson))
      byKind.set(item.kind, (byKind.get(item.kind) ?? 0) + item.cents);
  }
  const pct = percentOf(figures.collectedCents, figures.assessedCents - figures.waivedCents);
  if (pct !== undefined) figures.recoveryPct = pct;
  figures.byKind = [...byKind]
    .map(([kind, cents]) => ({ kind, cents }))
    .sort((a, b) => b.cents - a.cents || (a.kind < b.kind ? -1 : a.kind > b.kind ? 1 : 0));
  return figures;
}

/**
 * Per department of the work orders: orders sent and returned, and among the
 * returned ones with an internal due date, those whose date is not overdue
 * as of `today` (the return date is not recorded on the order itself).
 */
export function departmentFigures(
  workOrders: readonly PacketWorkOrder[],
  names: ReadonlyMap<string, string>,
  calendar: BusinessCalendar,
  today: CalendarDate,
  soonDays: number = DUE_SOON_BUSINESS_DAYS,
): DepartmentFigures[] {
  const rows = new Map<string, DepartmentFigures>();
  for (const order of workOrders) {
    const deptId = order.deptId ?? '';
    if (!deptId) continue;
    let row = rows.get(deptId);
    if (!row) {
      row = {
        deptId,
        deptName: names.get(deptId) || deptId,
        total: 0,
        returned: 0,
        onTimeReturned: 0,
        datedReturned: 0,
      };
      rows.set(deptId, row);
    }
    row.total += 1;
    if (order.status !== 'returned') continue;
    row.returned += 1;
    const due = parseCalendarDate(order.internalDue);
    if (!due) continue;
    row.datedReturned += 1;
    if (deadlineLight(calendar, due, today, 'running', soonDays) !== 'over')
      row.onTimeReturned += 1;
  }
  const list = [...rows.values()];
  for (const row of list) {
    const pct = percentOf(row.returned, row.total);
    if (pct !== undefined) row.completionPct = pct;
  }
  return list.sort(
    (a, b) => b.total - a.total || (a.deptName < b.deptName ? -1 : a.deptName > b.deptName ? 1 : 0),
  );
}

export function packetExtras(
  requests: readonly { status?: string | null }[],
  appeals: readonly PacketAppeal[],
  workOrders: readonly PacketWorkOrder[],
  fees: readonly PacketFee[],
  names: ReadonlyMap<string, string>,
  calendar: BusinessCalendar,
  today: CalendarDate,
  soonDays: number = DUE_SOON_BUSINESS_DAYS,
): PacketExtras {
  return {
    outcomeMix: tally(OUTCOMES, requests, (r) => r.status),
    appealDeterminations: tally(
      DETERMINATIONS,
      appeals.filter((a) => a.status === 'determined'),
      (a) => a.determinationKind,
    ),
    appealsByContested: tally(CONTESTED, appeals, (a) => a.contested),
    departments: departmentFigures(workOrders, names, calendar, today, soonDays),
    fees: feeFigures(fees),
  };
}

/**
 * The document title while the packet prints: the period label with every
 * run of other characters than letters, digits, "_" and "-" made one "-",
 * outer hyphens dropped ("All-time" when nothing is left).
 */
export function printTitle(periodLabel: string): string {
  const slug = periodLabel.replace(/[^A-Za-z0-9_-]+/g, '-').replace(/^-+|-+$/g, '');
  return `FOIL Annual Report — ${slug || 'All-time'}`;
}
