import { describe, expect, it } from 'vitest';
import { builtInCalendarRules } from './built-in-pack';
import { dayNumberToDate } from './calendar-date';
import { holidayRuleDayNumber, observedHolidays } from './holidays';
import type { CalendarRules, HolidayRule } from './statute-pack';
import { readVectors, vectorCalendar, type VectorCalendar } from './test-vectors';

interface HolidayCase extends VectorCalendar {
  name: string;
  year: number;
  expected: string[];
}

const { cases } = readVectors<{ cases: HolidayCase[] }>('calendar/holidays.json');

describe('observed holidays (shared vectors)', () => {
  it.each(cases.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    const calendar = vectorCalendar(c);
    expect(observedHolidays(calendar.pack, calendar.holidayToggles, c.year)).toEqual(c.expected);
  });
});

describe('holiday rules', () => {
  const ruleDate = (rule: HolidayRule, year: number) => {
    const n = holidayRuleDayNumber(rule, year);
    return n === undefined ? undefined : dayNumberToDate(n);
  };

  it.each<[string, HolidayRule, number, string]>([
    ['Thanksgiving 2025', { month: 11, weekday: 'thursday', ordinal: 4 }, 2025, '2025-11-27'],
    [
      'Thanksgiving when Nov 1 is a Thursday (2029)',
      { month: 11, weekday: 'thursday', ordinal: 4 },
      2029,
      '2029-11-22',
    ],
    [
      'Memorial Day when May 31 is a Monday (2027)',
      { month: 5, weekday: 'monday', ordinal: 'last' },
      2027,
      '2027-05-31',
    ],
    ['Memorial Day 2025', { month: 5, weekday: 'monday', ordinal: 'last' }, 2025, '2025-05-26'],
    [
      'Election Day when Nov 1 is a Monday (2027)',
      { month: 11, weekday: 'tuesday', ordinal: 1, afterFirst: 'monday' },
      2027,
      '2027-11-02',
    ],
    [
      'Election Day when Nov 1 is a Tuesday (2022)',
      { month: 11, weekday: 'tuesday', ordinal: 1, afterFirst: 'monday' },
      2022,
      '2022-11-08',
    ],
    [
      'Election Day 2020',
      { month: 11, weekday: 'tuesday', ordinal: 1, afterFirst: 'monday' },
      2020,
      '2020-11-03',
    ],
    [
      'Labor Day when Sep 1 is a Monday (2025)',
      { month: 9, weekday: 'monday', ordinal: 1 },
      2025,
      '2025-09-01',
    ],
  ])('%s', (_name, rule, year, expected) => {
    expect(ruleDate(rule, year)).toBe(expected);
  });

  it('moves only Sunday holidays when saturdayShift is off', () => {
    // 2027: Independence Day is a Sunday (observed Monday), Christmas a Saturday (stays).
    const holidays = observedHolidays(builtInCalendarRules(), undefined, 2027);
    expect(holidays).toContain('2027-07-05');
    expect(holidays).not.toContain('2027-07-04');
    expect(holidays).toContain('2027-12-25');
    expect(holidays).not.toContain('2027-12-24');
  });

  it('does not move Sunday holidays when sundayShift is off', () => {
    const rules: CalendarRules = { ...builtInCalendarRules(), sundayShift: false };
    expect(observedHolidays(rules, undefined, 2027)).toContain('2027-07-04');
  });

  it('toggles override the pack default in both directions', () => {
    const on = observedHolidays(
      builtInCalendarRules(),
      { 'flag-day': true, juneteenth: false },
      2026,
    );
    expect(on).toContain('2026-06-15');
    expect(on).not.toContain('2026-06-19');
  });
});
