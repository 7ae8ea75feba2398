import { describe, expect, it } from 'vitest';
import { agencyToday } from './agency-today';

describe("the agency's today", () => {
  it.each([
    ['2026-12-18T02:30:00Z', 'America/New_York', '2026-12-17'],
    ['2026-12-18T05:30:00Z', 'America/New_York', '2026-12-18'],
    ['2026-12-18T02:30:00Z', 'Pacific/Honolulu', '2026-12-17'],
  ])('at %s in %s is %s', (instant, zone, expected) => {
    expect(agencyToday(zone, new Date(instant))).toBe(expected);
  });

  it('falls back to the workstation date without a usable zone', () => {
    const now = new Date(2026, 11, 18, 12, 0);
    expect(agencyToday(null, now)).toBe('2026-12-18');
    expect(agencyToday('Not/AZone', now)).toBe('2026-12-18');
  });
});
