/**
 * The fees table on the request page and the prepayment rules behind its
 * buttons. Recording a demand or a payment only touches the clock the first
 * time; the fee itself is updated every time.
 */
import type { ClockEvent } from '../../../domain/clock-types';
import { isRecord, readJsonField } from '../../../domain/json-value';
import { formatMoney } from '../../../domain/money';
import { FEE_STATUS_LABELS, vocabularyLabel } from '../../../domain/vocabularies';

export interface FeeRowSource {
  id: string;
  amountCents?: number | null;
  status?: string | null;
  lineItemsJson?: unknown;
  demandedAt?: string | null;
  paidAt?: string | null;
  note?: string | null;
}

export type FeeAction = 'send-demand' | 're-demand' | 'payment-received' | 'waive';

export const FEE_ACTION_LABELS: Readonly<Record<FeeAction, string>> = {
  'send-demand': 'Send demand',
  're-demand': 'Re-demand',
  'payment-received': 'Payment received',
  waive: 'Waive',
};

export interface FeeRow {
  id: string;
  amount: string;
  statusText: string;
  basis: string;
  actions: FeeAction[];
}

function lineLabels(value: unknown): string[] {
  const parsed = readJsonField(value);
  if (!Array.isArray(parsed)) return [];
  return parsed
    .filter(isRecord)
    .flatMap((line) => (typeof line.label === 'string' && line.label !== '' ? [line.label] : []));
}

/** Buttons of a fee: demand (or re-demand), then payment and waiver unless settled. */
export function feeActions(status: string | null | undefined): FeeAction[] {
  const actions: FeeAction[] = [];
  if (status === 'pending') actions.push('send-demand');
  if (status === 'demanded') actions.push('re-demand');
  if (status !== 'paid' && status !== 'waived') actions.push('payment-received', 'waive');
  return actions;
}

/** One row of the fees table. */
export function feeRow(fee: FeeRowSource): FeeRow {
  let statusText = vocabularyLabel(FEE_STATUS_LABELS, fee.status);
  if (fee.demandedAt) statusText += ` · demanded ${fee.demandedAt}`;
  if (fee.paidAt) statusText += ` · paid ${fee.paidAt}`;
  const labels = lineLabels(fee.lineItemsJson);
  return {
    id: fee.id,
    amount: formatMoney(
      typeof fee.amountCents === 'number' && Number.isFinite(fee.amountCents) ? fee.amountCents : 0,
    ),
    statusText,
    basis: labels.length > 0 ? labels.join('; ') : (fee.note ?? ''),
    actions: feeActions(fee.status),
  };
}

export const NO_FEES_TEXT = 'No fees assessed.';
export const RELEASE_HELD_WARNING =
  "Delivery is on hold until prepayment is received — recording payment clears it. This only holds delivery; it doesn't change any legal deadline.";

const hasEvent = (events: readonly ClockEvent[], type: string) =>
  events.some((e) => e.type === type);

export interface PrepaymentStep {
  /** The clock event to record first (or after the fee update, see each rule), if any. */
  clockEvent?: ClockEvent;
  fee: { status: 'demanded'; demandedAt: string } | { status: 'paid'; paidAt: string };
}

/**
 * "Send demand" / "Re-demand": a prepayment-demand clock event dated today
 * unless one is already recorded (recorded before the fee changes), then the
 * fee becomes demanded today.
 */
export function sendDemandStep(events: readonly ClockEvent[], today: string): PrepaymentStep {
  const step: PrepaymentStep = { fee: { status: 'demanded', demandedAt: today } };
  if (!hasEvent(events, 'fee-prepayment-demand'))
    step.clockEvent = { type: 'fee-prepayment-demand', date: today };
  return step;
}

/**
 * "Payment received": the fee becomes paid today; then, only when a demand
 * was recorded and no payment yet, a payment-received clock event dated
 * today, which releases a delivery held for prepayment. A fee never demanded
 * is simply paid.
 */
export function paymentReceivedStep(events: readonly ClockEvent[], today: string): PrepaymentStep {
  const step: PrepaymentStep = { fee: { status: 'paid', paidAt: today } };
  if (hasEvent(events, 'fee-prepayment-demand') && !hasEvent(events, 'fee-payment-received')) {
    step.clockEvent = { type: 'fee-payment-received', date: today };
  }
  return step;
}
