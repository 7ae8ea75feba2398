/**
 * Chase dates for departments. They are internal reminders only and never
 * change a legal deadline.
 */
import { subtractBusinessDays, type BusinessCalendar } from './business-calendar';
import type { CalendarDate } from './calendar-date';

export const DEFAULT_CHASE_BUFFER = 3;

/**
 * The department's internal due date: the nearest business day on or before
 * the legal due date, then `buffer` business days earlier.
 *
 * @example
 * internalDueDate(calendar, '2026-11-30') // '2026-11-24': back over Fri 27, Wed 25, Tue 24 (Thanksgiving skipped)
 */
export function internalDueDate(
  calendar: BusinessCalendar,
  due: CalendarDate,
  buffer: number = DEFAULT_CHASE_BUFFER,
): CalendarDate {
  return subtractBusinessDays(calendar, due, buffer);
}

export interface PlannedWorkOrder {
  deptId: string;
  sequence: number;
  internalDue: CalendarDate;
}

/** The part of an existing work order the plan reads. */
export interface ExistingWorkOrder {
  deptId: string;
  sequence?: number | null;
}

/**
 * One work order per department (repeats skipped, order kept). Each gets the
 * next chase number after that department's existing orders and the same
 * internal due date derived from the final due date.
 */
export function planWorkOrders(
  deptIds: readonly string[],
  finalDue: CalendarDate,
  calendar: BusinessCalendar,
  buffer: number = DEFAULT_CHASE_BUFFER,
  existing: readonly ExistingWorkOrder[] = [],
): PlannedWorkOrder[] {
  const internalDue = internalDueDate(calendar, finalDue, buffer);
  const seen = new Set<string>();
  const plan: PlannedWorkOrder[] = [];
  for (const deptId of deptIds) {
    if (seen.has(deptId)) continue;
    seen.add(deptId);
    let highest = 0;
    for (const wo of existing) {
      if (wo.deptId === deptId && typeof wo.sequence === 'number' && wo.sequence > highest)
        highest = wo.sequence;
    }
    plan.push({ deptId, sequence: highest + 1, internalDue });
  }
  return plan;
}
