import { describe, expect, it } from 'vitest';
import { calendarDate } from './calendar-date';
import { dueSoonDays } from './deadline-light';
import { buildOpenItems, type OpenItemSource } from './open-items';
import { tenantCalendar } from './tenant-calendar';

const today = calendarDate('2026-12-01');
const req = (id: string, over: Partial<OpenItemSource>): OpenItemSource => ({
  id,
  displayId: `REQ-2026-${id}`,
  status: 'routed',
  requesterName: `Requester ${id}`,
  ...over,
});

describe('buildOpenItems', () => {
  const items = buildOpenItems(
    [
      req('0001', { initialResponseDue: '2026-12-10' }),
      req('0002', {
        initialResponseDue: '2026-11-20',
        substantiveResponseDue: '2026-12-02',
        assignedRao: 'jdoe',
      }),
      req('0003', { status: 'closed', appealed: true, appealWindowEnds: '2026-11-30' }),
      req('0004', { status: 'withdrawn', initialResponseDue: '2026-11-01' }),
      req('0005', { status: 'intake', requesterName: '' }),
      req('0006', {
        status: 'responded',
        initialResponseDue: '2026-11-25',
        appealed: true,
        appealWindowEnds: 'soon',
      }),
      req('0007', { status: 'assembling', initialResponseDue: '2026-12-03' }),
      req('0008', { status: 'intake', displayId: null, initialResponseDue: '2026-12-20' }),
    ],
    tenantCalendar(),
    today,
  );

  it('lists open requests and appeals, worst light first, then by due date, undated last', () => {
    expect(items.map((i) => [i.key, i.light, i.due ?? null])).toEqual([
      ['0006', 'over', '2026-11-25'],
      ['0003-appeal', 'over', '2026-11-30'],
      ['0002', 'warn', '2026-12-02'],
      ['0007', 'warn', '2026-12-03'],
      ['0001', 'ok', '2026-12-10'],
      ['0008', 'ok', '2026-12-20'],
      ['0005', 'neutral', null],
      ['0006-appeal', 'neutral', null],
    ]);
  });

  it('prefers the final due date and carries the owner and requester', () => {
    const item = items.find((i) => i.key === '0002');
    expect(item).toEqual({
      key: '0002',
      requestId: '0002',
      displayId: 'REQ-2026-0002',
      kind: 'request',
      who: 'Requester 0002',
      due: '2026-12-02',
      light: 'warn',
      owner: 'jdoe',
    });
    expect(items.find((i) => i.key === '0005')?.who).toBe('—');
    expect(items.find((i) => i.key === '0008')?.displayId).toBe('—');
    expect(items.find((i) => i.key === '0003-appeal')).toMatchObject({
      kind: 'appeal',
      requestId: '0003',
    });
  });
});

describe('due soon by the agency’s approaching-reminder lead', () => {
  // From Tue 2026-12-01: Mon 12-07 is four business days ahead.
  const requests = [req('0010', { initialResponseDue: '2026-12-07' })];
  const calendar = tenantCalendar();

  it.each([
    [undefined, 'ok'],
    [3, 'ok'],
    [4, 'warn'],
    [5, 'warn'],
  ] as const)('lead %s gives %s', (lead, light) => {
    const soonDays = dueSoonDays(lead === undefined ? null : { reminderApproachingDays: lead });
    expect(buildOpenItems(requests, calendar, today, soonDays)[0]?.light).toBe(light);
  });

  it('falls back to two business days when the agency set none, or no whole number', () => {
    expect(dueSoonDays(null)).toBe(2);
    expect(dueSoonDays({ reminderApproachingDays: null })).toBe(2);
    expect(dueSoonDays({ reminderApproachingDays: 2.5 })).toBe(2);
    expect(dueSoonDays({ reminderApproachingDays: 7 })).toBe(7);
  });
});

describe('a met deadline on the open-items queue', () => {
  it('lights a request whose clock is satisfied neutral, and keeps its appeal window running', () => {
    const met = JSON.stringify({
      clockState: 'satisfied',
      releaseHeld: false,
      newClockFromResubmission: false,
    });
    const items = buildOpenItems(
      [
        req('0101', {
          status: 'responded',
          initialResponseDue: '2026-11-20',
          clockStateJson: met,
          appealed: true,
          appealWindowEnds: '2026-11-30',
        }),
        req('0102', { status: 'routed', initialResponseDue: '2026-11-20', clockStateJson: '{}' }),
      ],
      tenantCalendar(),
      today,
    );
    expect(items.map((i) => [i.key, i.light])).toEqual([
      ['0102', 'over'],
      ['0101-appeal', 'over'],
      ['0101', 'neutral'],
    ]);
  });
});
