import { describe, expect, it } from 'vitest';
import { calendarDate } from './calendar-date';
import { deadlineLight, lightLabel, worstLight, type DeadlineLight } from './deadline-light';
import { readVectors } from './test-vectors';
import { tenantCalendar } from './tenant-calendar';

interface LightCase {
  name: string;
  due: string | null;
  today: string;
  clockState?: string;
  expected: DeadlineLight;
}

const { cases } = readVectors<{ cases: LightCase[] }>('clock/lights.json');

describe('deadlineLight (shared vectors)', () => {
  it.each(cases.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    expect(deadlineLight(tenantCalendar(), c.due, calendarDate(c.today), c.clockState)).toBe(
      c.expected,
    );
  });
});

describe('deadlineLight', () => {
  it('treats a malformed due date as no due date', () => {
    expect(deadlineLight(tenantCalendar(), '12/03/2026', calendarDate('2026-12-01'))).toBe(
      'neutral',
    );
  });

  it('counts an agency closure day as not a business day', () => {
    const calendar = tenantCalendar({ closureDays: ['2026-12-02'] });
    // Mon 11-30 → Tue 12-01 → Thu 12-03 is two steps with the Wednesday closed.
    expect(deadlineLight(calendar, '2026-12-03', calendarDate('2026-11-30'))).toBe('warn');
  });
});

describe('worstLight', () => {
  it.each<[DeadlineLight[], DeadlineLight]>([
    [[], 'neutral'],
    [['ok', 'neutral'], 'ok'],
    [['ok', 'warn', 'neutral'], 'warn'],
    [['warn', 'over', 'ok'], 'over'],
  ])('%j → %s', (lights, expected) => {
    expect(worstLight(lights)).toBe(expected);
  });
});

describe('lightLabel', () => {
  it.each<[DeadlineLight, string]>([
    ['ok', 'On track'],
    ['warn', 'Due soon'],
    ['over', 'Overdue'],
    ['neutral', '—'],
  ])('%s → %s', (light, label) => {
    expect(lightLabel(light)).toBe(label);
  });
});
