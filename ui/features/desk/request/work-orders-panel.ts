/**
 * "Departments working this request": the branch rows, the progress line and
 * the gate that moves a fully returned request to assembling.
 */
import type { BusinessCalendar } from '../../../domain/business-calendar';
import type { CalendarDate } from '../../../domain/calendar-date';
import { deadlineLight, type DeadlineLight } from '../../../domain/deadline-light';
import { isTerminalWorkOrder, storedSpelling } from '../../../domain/status-machines';
import { mayAdvanceToAssembling } from './role-gates';

export interface BranchSource {
  id: string;
  deptId?: string | null;
  status?: string | null;
  internalDue?: string | null;
  whereSearchedAttestation?: string | null;
  recordsProvidedAttestation?: string | null;
  bounceReason?: string | null;
}

/** Work orders by internal due date, undated ones last (stable otherwise). */
export function sortBranches<T extends Pick<BranchSource, 'internalDue'>>(
  orders: readonly T[],
): T[] {
  return [...orders].sort((a, b) => {
    if (a.internalDue === b.internalDue) return 0;
    if (!a.internalDue) return 1;
    if (!b.internalDue) return -1;
    return a.internalDue < b.internalDue ? -1 : 1;
  });
}

/** A branch's light: neutral once it is finished, else its chase date's light. */
export function branchLight(
  order: BranchSource,
  calendar: BusinessCalendar,
  today: CalendarDate,
): DeadlineLight {
  if (order.status && isTerminalWorkOrder(order.status)) return 'neutral';
  return deadlineLight(calendar, order.internalDue, today);
}

/** What a branch reports: where it searched, else that all records were provided, else why it bounced. */
export function branchDetail(order: BranchSource): string {
  if (order.whereSearchedAttestation) return `searched: ${order.whereSearchedAttestation}`;
  if (order.recordsProvidedAttestation)
    return `all records provided: ${order.recordsProvidedAttestation}`;
  return order.bounceReason ?? '';
}

const isReturned = (o: BranchSource) =>
  typeof o.status === 'string' && storedSpelling(o.status) === 'returned';

/** "Branches: <returned> of <total> complete", with the all-in ending when every branch returned. */
export function branchProgress(orders: readonly BranchSource[]): string {
  const returned = orders.filter(isReturned).length;
  const base = `Branches: ${returned} of ${orders.length} complete`;
  return orders.length > 0 && returned === orders.length
    ? `${base} — every department has returned its records.`
    : base;
}

export type AdvanceOffer = { kind: 'none' } | { kind: 'button' } | { kind: 'note'; text: string };

export const ADVANCE_NOTE =
  'All departments are in. The records officer can advance this request to assembling (review & redaction).';

/**
 * Once every branch has returned and the request is still routed, the
 * records officer or an intake clerk gets "Advance to assembling"; others see
 * a note instead.
 */
export function advanceOffer(
  status: string | null | undefined,
  orders: readonly BranchSource[],
  roles: readonly string[],
): AdvanceOffer {
  if (status !== 'routed' || orders.length === 0 || !orders.every(isReturned))
    return { kind: 'none' };
  return mayAdvanceToAssembling(roles) ? { kind: 'button' } : { kind: 'note', text: ADVANCE_NOTE };
}

/** The confirmation before advancing. */
export function advanceConfirmation(displayId: string): string {
  return `Every department has returned its records for ${displayId}. Advance to assembling so review and redaction can begin? This is recorded in the activity history.`;
}

/** The status move sent when advancing; the backend refuses it if the status changed meanwhile. */
export const ADVANCE_MOVE = { expectedStatus: 'routed', to: 'assembling' } as const;

export const BRANCH_TEXTS = {
  heading: 'Departments working this request',
  none: 'Not sent to any department yet.',
  legalDeadline: 'Legal deadline',
  advance: 'Advance to assembling',
  footnote:
    'A department running late does not move the legal deadline — internal due dates are chase dates only.',
} as const;
