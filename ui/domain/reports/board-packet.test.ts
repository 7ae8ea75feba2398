import { describe, expect, it } from 'vitest';
import { calendarDate } from '../calendar-date';
import { formatMoney } from '../money';
import { tenantCalendar } from '../tenant-calendar';
import { departmentFigures, feeFigures, packetExtras, printTitle } from './board-packet';

const calendar = tenantCalendar();
const today = calendarDate('2026-12-10');

describe('feeFigures', () => {
  it('splits paid, waived and outstanding and figures recovery of the billable part', () => {
    const fees = feeFigures([
      { status: 'paid', amountCents: 1000 },
      { status: 'waived', amountCents: 500 },
      { status: 'pending', amountCents: 300 },
    ]);
    expect(formatMoney(fees.collectedCents)).toBe('$10.00');
    expect(formatMoney(fees.waivedCents)).toBe('$5.00');
    expect(formatMoney(fees.outstandingCents)).toBe('$3.00');
    expect(fees.recoveryPct).toBe(77);
    expect(fees.assessedCount).toBe(3);
    expect(fees.assessedCents).toBe(1800);
  });

  it('has no recovery rate when everything was waived, and reads odd amounts as 0', () => {
    const fees = feeFigures([
      { status: 'waived', amountCents: 500 },
      { status: 'demanded', amountCents: null },
    ]);
    expect(fees.recoveryPct).toBeUndefined();
    expect(fees.outstandingCents).toBe(0);
  });

  it('sums line items by kind from text or lists, skipping anything else', () => {
    const fees = feeFigures([
      {
        status: 'paid',
        amountCents: 700,
        lineItemsJson: JSON.stringify([
          { kind: 'labor', amountCents: 400 },
          { kind: 'paper_copies', amountCents: 300 },
        ]),
      },
      {
        status: 'paid',
        amountCents: 300,
        lineItemsJson: [{ kind: 'paper_copies', amountCents: 300 }],
      },
      {
        status: 'paid',
        amountCents: 100,
        lineItemsJson: [{ kind: 'postage', quantity: 2, unitCents: 50 }],
      },
      { status: 'paid', amountCents: 1, lineItemsJson: '{"kind":"labor"}' },
      { status: 'paid', amountCents: 1, lineItemsJson: 'not json' },
    ]);
    expect(fees.byKind).toEqual([
      { kind: 'paper_copies', cents: 600 },
      { kind: 'labor', cents: 400 },
      { kind: 'postage', cents: 100 },
    ]);
  });
});

describe('departmentFigures', () => {
  const names = new Map([
    ['clerk', 'Clerk'],
    ['police', 'Police'],
  ]);
  it('counts sent, returned and on-time returns per department, busiest first', () => {
    const rows = departmentFigures(
      [
        { deptId: 'clerk', status: 'returned', internalDue: '2026-12-15' },
        { deptId: 'clerk', status: 'returned', internalDue: '2026-12-01' },
        { deptId: 'clerk', status: 'returned' },
        { deptId: 'clerk', status: 'open', internalDue: '2026-12-01' },
        { deptId: 'police', status: 'returned', internalDue: '2026-12-20' },
        { deptId: 'zoning', status: 'open' },
        { deptId: null, status: 'returned' },
      ],
      names,
      calendar,
      today,
    );
    expect(rows).toEqual([
      {
        deptId: 'clerk',
        deptName: 'Clerk',
        total: 4,
        returned: 3,
        completionPct: 75,
        datedReturned: 2,
        onTimeReturned: 1,
      },
      {
        deptId: 'police',
        deptName: 'Police',
        total: 1,
        returned: 1,
        completionPct: 100,
        datedReturned: 1,
        onTimeReturned: 1,
      },
      {
        deptId: 'zoning',
        deptName: 'zoning',
        total: 1,
        returned: 0,
        completionPct: 0,
        datedReturned: 0,
        onTimeReturned: 0,
      },
    ]);
  });
});

describe('packetExtras', () => {
  it('lists every outcome, decision and subject, zeros included', () => {
    const extras = packetExtras(
      [{ status: 'closed' }, { status: 'closed' }, { status: 'routed' }, { status: 'withdrawn' }],
      [
        { status: 'determined', determinationKind: 'reversed', contested: 'denial' },
        { status: 'received', determinationKind: 'affirmed', contested: 'fees' },
        { status: 'determined', determinationKind: 'affirmed', contested: 'denial' },
      ],
      [],
      [],
      new Map(),
      calendar,
      today,
    );
    const counts = (list: { key: string; count: number }[]) =>
      Object.fromEntries(list.map((x) => [x.key, x.count]));
    expect(counts(extras.outcomeMix)).toEqual({ closed: 2, withdrawn: 1, deflected: 0 });
    expect(counts(extras.appealDeterminations)).toEqual({ affirmed: 1, reversed: 1, partial: 0 });
    expect(counts(extras.appealsByContested)).toEqual({
      denial: 2,
      fees: 1,
      adequacy_of_search: 0,
      format: 0,
    });
    expect(extras.outcomeMix.map((x) => x.label)).toEqual([
      'Fulfilled / closed',
      'Withdrawn by requester',
      'Deflected (no records / referred)',
    ]);
  });
});

describe('printTitle', () => {
  it.each([
    ['Calendar year 2025', 'FOIL Annual Report — Calendar-year-2025'],
    ['Mar 1, 2026 – Mar 31, 2026', 'FOIL Annual Report — Mar-1-2026-Mar-31-2026'],
    ['All time', 'FOIL Annual Report — All-time'],
    [' – ', 'FOIL Annual Report — All-time'],
    ['Q1 2026 to date', 'FOIL Annual Report — Q1-2026-to-date'],
  ])('%o', (label, title) => {
    expect(printTitle(label)).toBe(title);
  });
});
