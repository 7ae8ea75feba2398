import { describe, expect, it } from 'vitest';
import { readVectors } from './test-vectors';
import { instantToLocal, isValidTimeZone, localToInstant } from './time-zone';

interface Conversions {
  toInstant: { name: string; date: string; minutes: number; zone: string; expected: string }[];
  toLocal: {
    name: string;
    instant: string;
    zone: string;
    expected: { date: string; minutes: number };
  }[];
  errors: {
    op: 'toInstant' | 'toLocal';
    date?: string;
    minutes?: number;
    instant?: string;
    zone: string;
    expected: string;
  }[];
}

const vectors = readVectors<Conversions>('time-zone/conversions.json');

describe('localToInstant (shared vectors)', () => {
  it.each(vectors.toInstant.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    expect(localToInstant(c.date, c.minutes, c.zone)).toBe(c.expected);
  });
});

describe('instantToLocal (shared vectors)', () => {
  it.each(vectors.toLocal.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    expect(instantToLocal(c.instant, c.zone)).toEqual(c.expected);
  });
});

describe('conversion errors (shared vectors)', () => {
  it.each(vectors.errors.map((c) => [c.expected, c] as const))('%s', (_name, c) => {
    const call =
      c.op === 'toInstant'
        ? () => localToInstant(c.date ?? '', c.minutes ?? 0, c.zone)
        : () => instantToLocal(c.instant ?? '', c.zone);
    expect(call).toThrow(c.expected);
  });
});

describe('round trips', () => {
  it('every minute of a fall-back day maps back to itself, taking the daylight instant in the fold', () => {
    for (let minutes = 0; minutes < 1440; minutes += 7) {
      const instant = localToInstant('2026-11-01', minutes, 'America/New_York');
      expect(instantToLocal(instant, 'America/New_York')).toEqual({ date: '2026-11-01', minutes });
    }
  });

  it('every minute outside the spring-forward gap maps back to itself', () => {
    for (let minutes = 0; minutes < 1440; minutes += 7) {
      if (minutes >= 120 && minutes < 180) continue;
      const instant = localToInstant('2026-03-08', minutes, 'America/New_York');
      expect(instantToLocal(instant, 'America/New_York')).toEqual({ date: '2026-03-08', minutes });
    }
  });
});

describe('isValidTimeZone', () => {
  it.each([
    ['America/New_York', true],
    ['Europe/London', true],
    ['UTC', true],
    ['America/Gotham', false],
    ['', false],
  ])('%s → %s', (zone, expected) => {
    expect(isValidTimeZone(zone)).toBe(expected);
  });
});
