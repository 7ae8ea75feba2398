import { describe, expect, it } from 'vitest';
import { calendarDate } from '../calendar-date';
import { tenantCalendar } from '../tenant-calendar';
import {
  computeScorecard,
  monthsBetween,
  percentText,
  requestLight,
  type ScoredRequest,
} from './scorecard';

const calendar = tenantCalendar();
const today = calendarDate('2026-12-10');
const now = new Date('2026-12-10T15:00:00Z');
const running = JSON.stringify({ clockState: 'running' });
const met = JSON.stringify({ clockState: 'met' });
const denied = JSON.stringify({
  clockState: 'running',
  constructiveDenial: { occurs: true, date: '2026-11-01', rule: 'R' },
});

const req = (id: string, over: Partial<ScoredRequest>): ScoredRequest => ({
  id,
  status: 'routed',
  arrivalAt: '2026-06-15T14:00:00Z',
  ...over,
});

describe('computeScorecard', () => {
  const requests: ScoredRequest[] = [
    // Open, past its final due date: overdue.
    req('a', { substantiveResponseDue: '2026-12-01', clockStateJson: running }),
    // Open, only a first-reply date, in the future.
    req('b', { status: 'intake', initialResponseDue: '2026-12-30', clockStateJson: running }),
    // Open, past due, but its deadline was met: not overdue.
    req('c', { status: 'responded', substantiveResponseDue: '2026-11-01', clockStateJson: met }),
    // Resolved on time, one by withdrawal, with the clock state as a parsed value.
    req('d', { status: 'closed', clockStateJson: running }),
    req('e', { status: 'withdrawn', clockStateJson: { clockState: 'stopped' } }),
    // Resolved late (constructive denial), and one whose stored state is unreadable.
    req('f', { status: 'deflected', clockStateJson: denied }),
    req('g', { status: 'closed', clockStateJson: '{not json', arrivalAt: '2025-03-20T00:00:00Z' }),
  ];
  const appeals = [
    { requestId: 'a', status: 'determined', determinationKind: 'reversed' },
    { requestId: 'd', status: 'determined', determinationKind: 'partial' },
    { requestId: 'd', status: 'determined', determinationKind: 'affirmed' },
    // A kind recorded on an appeal still open is not a loss yet.
    { requestId: 'f', status: 'received', determinationKind: 'reversed' },
  ];
  const files = [
    { requestId: 'a', state: 'withheld', exemptions: ['87(2)(b)', '87(2)(g)', ''] },
    { requestId: 'd', state: 'withheld', exemptions: ['87(2)(g)', null, '  '] },
    { requestId: 'd', state: 'withheld', exemptions: ['87(2)(a)'] },
    { requestId: 'd', state: 'cleared', exemptions: ['87(2)(e)'] },
  ];
  const card = computeScorecard(requests, appeals, files, calendar, today, now);

  it('counts volume, open, overdue and resolved requests', () => {
    expect(card).toMatchObject({
      totalRequests: 7,
      openRequests: 3,
      overdueOpen: 1,
      resolvedRequests: 4,
      onTimeRequests: 3,
      onTimePct: 75,
      totalAppeals: 4,
      lostAppeals: 2,
    });
  });

  it('counts months from the earliest arrival', () => {
    // 2025-03-20 → 2026-12-10: 21 months minus one, as the 10th is before the 20th.
    expect(card.monthsActive).toBe(20);
  });

  it('ranks exemptions of withheld files, most used first and ties by id', () => {
    expect(card.exemptionMix).toEqual([
      { key: '87(2)(g)', count: 2 },
      { key: '87(2)(a)', count: 1 },
      { key: '87(2)(b)', count: 1 },
    ]);
  });

  it('gives zeros and no on-time figure for an empty period', () => {
    const empty = computeScorecard([], [], [], calendar, today, now);
    expect(empty).toEqual({
      monthsActive: 0,
      totalRequests: 0,
      openRequests: 0,
      overdueOpen: 0,
      resolvedRequests: 0,
      onTimeRequests: 0,
      totalAppeals: 0,
      lostAppeals: 0,
      exemptionMix: [],
    });
    expect(percentText(empty.onTimePct)).toBe('—');
  });
});

describe('requestLight', () => {
  it.each([
    [
      'closed past its date',
      req('x', { status: 'closed', substantiveResponseDue: '2026-01-01' }),
      'neutral',
    ],
    ['open without dates', req('x', {}), 'neutral'],
    ['first reply due today', req('x', { initialResponseDue: '2026-12-10' }), 'warn'],
    [
      'final date governs over the first',
      req('x', { initialResponseDue: '2026-11-01', substantiveResponseDue: '2027-02-01' }),
      'ok',
    ],
    ['overdue', req('x', { substantiveResponseDue: '2026-12-09' }), 'over'],
  ] as const)('%s', (_name, request, light) => {
    expect(requestLight(request, calendar, today)).toBe(light);
  });
});

describe('monthsBetween', () => {
  it.each([
    ['2026-01-31T00:00:00Z', '2026-02-28T00:00:00Z', 0],
    ['2026-01-15T00:00:00Z', '2026-02-15T00:00:00Z', 1],
    ['2025-12-01T00:00:00Z', '2026-01-01T00:00:00Z', 1],
    ['2027-01-01T00:00:00Z', '2026-06-01T00:00:00Z', 0],
  ])('%s → %s is %i', (from, to, months) => {
    expect(monthsBetween(Date.parse(from), new Date(to))).toBe(months);
  });
});
