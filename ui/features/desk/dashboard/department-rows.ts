/**
 * The desk's department table: how much open work each department holds,
 * its next chase date and the worst light among its open work orders.
 */
import { storedSpelling } from '../../../domain/status-machines';
import type { BusinessCalendar } from '../../../domain/business-calendar';
import { parseCalendarDate, type CalendarDate } from '../../../domain/calendar-date';
import {
  DUE_SOON_BUSINESS_DAYS,
  deadlineLight,
  LIGHT_RANK,
  worstLight,
  type DeadlineLight,
} from '../../../domain/deadline-light';

export interface DeskDepartment {
  id: string;
  name: string;
}

export interface DeskWorkOrder {
  deptId?: string | null;
  status?: string | null;
  internalDue?: string | null;
}

export interface DepartmentRow {
  id: string;
  name: string;
  openCount: number;
  earliest: CalendarDate | null;
  light: DeadlineLight;
}

const OPEN_WORK = new Set(['routed', 'acknowledged', 'in_progress']);

/** Open work is routed, acknowledged or in progress. */
export function isOpenWork(status: string | null | undefined): boolean {
  return typeof status === 'string' && OPEN_WORK.has(storedSpelling(status));
}

/**
 * One row per department, worst light first; departments of the same light
 * keep the order of the department list.
 */
export function departmentRows(
  departments: readonly DeskDepartment[],
  workOrders: readonly DeskWorkOrder[],
  calendar: BusinessCalendar,
  today: CalendarDate,
  soonDays: number = DUE_SOON_BUSINESS_DAYS,
): DepartmentRow[] {
  const rows = departments.map((dept): DepartmentRow => {
    const open = workOrders.filter((wo) => wo.deptId === dept.id && isOpenWork(wo.status));
    let earliest: CalendarDate | null = null;
    for (const wo of open) {
      const due = parseCalendarDate(wo.internalDue);
      if (due && (earliest === null || due < earliest)) earliest = due;
    }
    const light = worstLight(
      open.map((wo) => deadlineLight(calendar, wo.internalDue, today, 'running', soonDays)),
    );
    return { id: dept.id, name: dept.name, openCount: open.length, earliest, light };
  });
  // Array sort is stable, so equal lights keep the department list's order.
  return rows.sort((a, b) => LIGHT_RANK[a.light] - LIGHT_RANK[b.light]);
}

export const NO_DEPARTMENTS_TEXT = {
  title: 'No departments set up yet.',
  body: 'Add departments to route work and track their deadlines here.',
} as const;
