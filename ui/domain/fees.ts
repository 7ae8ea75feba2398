/**
 * The agency's fee schedule and the fee computed for one request. A fee never
 * moves a statutory deadline.
 */
import { isRecord, readJsonField } from './json-value';
import { cents, type Cents } from './money';
import type { FeeLineKind, FeeStatus } from './vocabularies';
import { countOf } from './plural';

export interface FeeSchedule {
  copyPerPageCents: number;
  laborFreeHours: number;
  laborPerHourCents: number;
  postagePerItemCents: number;
  /** A total at or below this is waived; 0 never waives. */
  feeWaiverThresholdCents: number;
}

export const DEFAULT_FEE_SCHEDULE: Readonly<FeeSchedule> = Object.freeze({
  copyPerPageCents: 25,
  laborFreeHours: 2,
  laborPerHourCents: 0,
  postagePerItemCents: 0,
  feeWaiverThresholdCents: 0,
});

/** What a clerk enters for one request; absent values count as 0. */
export interface FeeInput {
  paperPages?: number;
  laborHours?: number;
  postageItems?: number;
  mediaCents?: number;
  otherCents?: number;
  otherLabel?: string;
}

/** One stored fee line (`Fee.lineItemsJson`), fields in storage order. */
export interface FeeLineItem {
  kind: FeeLineKind;
  label: string;
  quantity: number;
  unitCents: number;
  amountCents: Cents;
}

export interface FeeResult {
  lineItems: FeeLineItem[];
  amountCents: Cents;
  waived: boolean;
}

/**
 * Reads a stored schedule (JSON text or parsed). Anything that is not an
 * object gives all defaults; each field that is not a finite number takes its
 * default.
 */
export function readFeeSchedule(value: unknown): FeeSchedule {
  const parsed = readJsonField(value);
  const schedule: FeeSchedule = { ...DEFAULT_FEE_SCHEDULE };
  if (!isRecord(parsed)) return schedule;
  for (const key of Object.keys(schedule) as (keyof FeeSchedule)[]) {
    const v = parsed[key];
    if (typeof v === 'number' && Number.isFinite(v)) schedule[key] = v;
  }
  return schedule;
}

const count = (v: number | undefined) =>
  Math.max(0, Math.floor(Number.isFinite(v) ? (v as number) : 0));

/**
 * Fee lines and amount for one request: paper copies, labour above the free
 * hours, postage (only with a postage rate), media and other actual costs.
 * A total at or below a positive waiver threshold is waived (amount 0).
 */
export function computeFee(
  input: FeeInput,
  schedule: FeeSchedule = DEFAULT_FEE_SCHEDULE,
): FeeResult {
  const lines: FeeLineItem[] = [];
  const pages = count(input.paperPages);
  if (pages > 0) {
    lines.push({
      kind: 'paper_copies',
      label: `Paper copies (${countOf(pages, 'page', 'pages')})`,
      quantity: pages,
      unitCents: schedule.copyPerPageCents,
      amountCents: cents(pages * schedule.copyPerPageCents),
    });
  }
  const hours = Math.max(0, Number.isFinite(input.laborHours) ? (input.laborHours as number) : 0);
  if (hours > 0) {
    const billable = Math.max(0, hours - schedule.laborFreeHours);
    const free = String(schedule.laborFreeHours);
    lines.push({
      kind: 'labor',
      label:
        billable > 0
          ? `Labor (${billable.toFixed(2)} h above ${free} h free)`
          : `Labor (${hours.toFixed(2)} h — within ${free} h free)`,
      quantity: billable,
      unitCents: schedule.laborPerHourCents,
      amountCents: cents(billable * schedule.laborPerHourCents),
    });
  }
  const items = count(input.postageItems);
  if (items > 0 && schedule.postagePerItemCents > 0) {
    lines.push({
      kind: 'postage',
      label: `Postage (${countOf(items, 'item', 'items')})`,
      quantity: items,
      unitCents: schedule.postagePerItemCents,
      amountCents: cents(items * schedule.postagePerItemCents),
    });
  }
  const media = count(input.mediaCents);
  if (media > 0) {
    lines.push({
      kind: 'media',
      label: 'Media (actual cost)',
      quantity: 1,
      unitCents: media,
      amountCents: cents(media),
    });
  }
  const other = count(input.otherCents);
  if (other > 0) {
    const label = input.otherLabel?.trim() || 'Other (actual cost)';
    lines.push({ kind: 'other', label, quantity: 1, unitCents: other, amountCents: cents(other) });
  }
  const total = lines.reduce((sum, line) => sum + line.amountCents, 0);
  const waived = schedule.feeWaiverThresholdCents > 0 && total <= schedule.feeWaiverThresholdCents;
  return { lineItems: lines, amountCents: cents(waived ? 0 : total), waived };
}

export interface FeeTally {
  count: number;
  cents: number;
}

export interface FeeSummary {
  pending: FeeTally;
  demanded: FeeTally;
  paid: FeeTally;
  waived: FeeTally;
  /** pending plus demanded */
  unpaid: FeeTally;
  /** number of fees counted */
  total: number;
}

const FEE_STATUSES: readonly FeeStatus[] = ['pending', 'demanded', 'paid', 'waived'];

/**
 * Per-status counts and sums. Fees of any other status are skipped; a
 * non-finite amount counts as 0.
 */
export function summariseFees(
  fees: Iterable<{ status?: string | null; amountCents?: number | null }>,
): FeeSummary {
  const tally = (): FeeTally => ({ count: 0, cents: 0 });
  const summary: FeeSummary = {
    pending: tally(),
    demanded: tally(),
    paid: tally(),
    waived: tally(),
    unpaid: tally(),
    total: 0,
  };
  for (const fee of fees) {
    const status = fee.status as FeeStatus;
    if (!FEE_STATUSES.includes(status)) continue;
    const amount =
      typeof fee.amountCents === 'number' && Number.isFinite(fee.amountCents) ? fee.amountCents : 0;
    summary[status].count += 1;
    summary[status].cents += amount;
    if (status === 'pending' || status === 'demanded') {
      summary.unpaid.count += 1;
      summary.unpaid.cents += amount;
    }
    summary.total += 1;
  }
  return summary;
}
