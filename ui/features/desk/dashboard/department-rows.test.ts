import { describe, expect, it } from 'vitest';
import { calendarDate } from '../../../domain/calendar-date';
import { tenantCalendar } from '../../../domain/tenant-calendar';
import { departmentRows, isOpenWork } from './department-rows';

const calendar = tenantCalendar();
// Tuesday.
const today = calendarDate('2026-03-10');

describe('departmentRows', () => {
  const departments = [
    { id: 'clerk', name: 'Clerk' },
    { id: 'police', name: 'Police' },
    { id: 'parks', name: 'Parks' },
    { id: 'dpw', name: 'Public Works' },
  ];
  const workOrders = [
    { deptId: 'clerk', status: 'routed', internalDue: '2026-03-20' },
    { deptId: 'police', status: 'in_progress', internalDue: '2026-03-30' },
    { deptId: 'police', status: 'acknowledged', internalDue: '2026-03-09' },
    { deptId: 'police', status: 'returned', internalDue: '2026-03-01' },
    { deptId: 'parks', status: 'bounced', internalDue: '2026-03-01' },
    { deptId: 'dpw', status: 'routed', internalDue: '2026-03-11' },
    { deptId: 'dpw', status: 'routed', internalDue: null },
  ];

  it('counts only open work, finds the earliest chase date and the worst light, worst first', () => {
    const rows = departmentRows(departments, workOrders, calendar, today);
    expect(rows.map((r) => [r.name, r.openCount, r.earliest, r.light])).toEqual([
      ['Police', 2, '2026-03-09', 'over'],
      ['Public Works', 2, '2026-03-11', 'warn'],
      ['Clerk', 1, '2026-03-20', 'ok'],
      ['Parks', 0, null, 'neutral'],
    ]);
  });

  it('calls work due within the agency’s approaching-reminder lead due soon', () => {
    // Fri 03-20 is eight business days after Tue 03-10.
    const clerk = (soonDays: number) =>
      departmentRows(departments, workOrders, calendar, today, soonDays).find(
        (r) => r.name === 'Clerk',
      )?.light;
    expect([clerk(7), clerk(8)]).toEqual(['ok', 'warn']);
  });

  it('keeps the department order within a light', () => {
    const rows = departmentRows(
      [
        { id: 'b', name: 'B' },
        { id: 'a', name: 'A' },
      ],
      [],
      calendar,
      today,
    );
    expect(rows.map((r) => r.name)).toEqual(['B', 'A']);
  });

  it.each([
    ['routed', true],
    ['acknowledged', true],
    ['in_progress', true],
    ['in-progress', true],
    ['returned', false],
    ['expired_rerouted', false],
    [null, false],
  ])('open work status %s → %s', (status, open) => {
    expect(isOpenWork(status)).toBe(open);
  });
});
