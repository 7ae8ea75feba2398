import { describe, expect, it } from 'vitest';
import { calendarDate } from './calendar-date';
import { tenantCalendar } from './tenant-calendar';
import { internalDueDate, planWorkOrders } from './work-order-plan';

const calendar = tenantCalendar();

describe('internalDueDate', () => {
  it.each([
    ['2027-01-19', 3, '2027-01-13', 'MLK Day (18th) and a weekend on the way back'],
    ['2026-11-26', 3, '2026-11-20', 'due on Thanksgiving: back to Wednesday first'],
    ['2026-12-03', 5, '2026-11-25', 'longer buffer over a weekend and Thanksgiving'],
  ])('%s with buffer %i → %s (%s)', (due, buffer, expected) => {
    expect(internalDueDate(calendar, calendarDate(due), buffer)).toBe(expected);
  });
});

describe('planWorkOrders', () => {
  it('gives every department the same chase date and the next sequence, skipping repeats', () => {
    const plan = planWorkOrders(
      ['police', 'clerk', 'police', 'dpw'],
      calendarDate('2026-12-03'),
      calendar,
      undefined,
      [
        { deptId: 'police', sequence: 1 },
        { deptId: 'police', sequence: 3 },
        { deptId: 'clerk', sequence: null },
        { deptId: 'parks', sequence: 7 },
      ],
    );
    expect(plan).toEqual([
      { deptId: 'police', sequence: 4, internalDue: '2026-11-30' },
      { deptId: 'clerk', sequence: 1, internalDue: '2026-11-30' },
      { deptId: 'dpw', sequence: 1, internalDue: '2026-11-30' },
    ]);
  });

  it('uses the given buffer', () => {
    expect(planWorkOrders(['clerk'], calendarDate('2026-12-03'), calendar, 1)).toEqual([
      { deptId: 'clerk', sequence: 1, internalDue: '2026-12-02' },
    ]);
  });
});
