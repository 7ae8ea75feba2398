import { describe, expect, it } from 'vitest';
import {
  arrivedInPeriod,
  resolvePeriod,
  scopeToPeriod,
  type PeriodChoice,
  type PeriodPreset,
} from './report-period';

const iso = (ms: number | undefined) => (ms === undefined ? undefined : new Date(ms).toISOString());
const choice = (preset: PeriodPreset, customStart = '', customEnd = ''): PeriodChoice => ({
  preset,
  customStart,
  customEnd,
});

describe('resolvePeriod', () => {
  it.each([
    ['all', '2026-05-10T12:00:00Z', undefined, undefined, 'All time'],
    ['last_year', '2026-05-10T12:00:00Z', '2025-01-01', '2026-01-01', 'Calendar year 2025'],
    ['this_year', '2026-05-10T12:00:00Z', '2026-01-01', undefined, '2026 year to date'],
    ['last_quarter', '2026-05-10T12:00:00Z', '2026-01-01', '2026-04-01', 'Q1 2026'],
    ['last_quarter', '2026-02-10T12:00:00Z', '2025-10-01', '2026-01-01', 'Q4 2025'],
    ['this_quarter', '2026-12-31T23:59:00Z', '2026-10-01', undefined, 'Q4 2026 to date'],
  ] as const)('%s at %s', (preset, now, start, end, label) => {
    const period = resolvePeriod(choice(preset), new Date(now));
    expect(iso(period.startMs)?.slice(0, 10)).toBe(start);
    expect(iso(period.endMs)?.slice(0, 10)).toBe(end);
    expect(period.label).toBe(label);
  });

  it.each([
    ['2026-03-01', '2026-03-31', 'Mar 1, 2026 – Mar 31, 2026', '2026-03-01', '2026-04-01'],
    ['2026-03-01', '', 'From Mar 1, 2026', '2026-03-01', undefined],
    ['', '2026-12-25', 'Through Dec 25, 2026', undefined, '2026-12-26'],
    ['', '', 'All time', undefined, undefined],
    ['not a date', '2026-02-30', 'All time', undefined, undefined],
  ])('custom %o – %o', (start, end, label, from, to) => {
    const period = resolvePeriod(choice('custom', start, end), new Date('2026-06-01T00:00:00Z'));
    expect(period.label).toBe(label);
    expect(iso(period.startMs)?.slice(0, 10)).toBe(from);
    expect(iso(period.endMs)?.slice(0, 10)).toBe(to);
  });
});

describe('arrivedInPeriod', () => {
  const march = resolvePeriod(choice('custom', '2026-03-01', '2026-03-31'), new Date());
  it.each([
    ['2026-03-01T00:00:00Z', true],
    ['2026-02-28T23:59:59Z', false],
    ['2026-03-31T23:59:59.999Z', true],
    ['2026-04-01T00:00:00Z', false],
    // An offset instant is compared as the instant it names.
    ['2026-03-31T21:00:00-04:00', false],
    [null, false],
    ['garbage', false],
  ])('%o → %s', (arrivalAt, inside) => {
    expect(arrivedInPeriod(arrivalAt, march)).toBe(inside);
  });

  it('all time holds even a request without an arrival', () => {
    expect(arrivedInPeriod(null, resolvePeriod(choice('all'), new Date()))).toBe(true);
  });
});

describe('scopeToPeriod', () => {
  const requests = [
    { id: 'in', arrivalAt: '2026-03-05T10:00:00Z' },
    { id: 'out', arrivalAt: '2026-05-05T10:00:00Z' },
  ];
  const related = {
    appeals: [{ requestId: 'in' }, { requestId: 'out' }, { requestId: null }],
    fees: [{ requestId: 'out' }, { requestId: 'in' }],
  };

  it('keeps only records of requests that arrived in the period', () => {
    const march = resolvePeriod(choice('custom', '2026-03-01', '2026-03-31'), new Date());
    const scoped = scopeToPeriod(march, requests, related);
    expect(scoped.requests.map((r) => r.id)).toEqual(['in']);
    expect(scoped.appeals).toEqual([{ requestId: 'in' }]);
    expect(scoped.fees).toEqual([{ requestId: 'in' }]);
  });

  it('counts everything for all time, records without a request too', () => {
    const scoped = scopeToPeriod(resolvePeriod(choice('all'), new Date()), requests, related);
    expect(scoped.requests).toHaveLength(2);
    expect(scoped.appeals).toHaveLength(3);
  });
});
