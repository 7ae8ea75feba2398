import { describe, expect, it } from 'vitest';
import {
  addDays,
  calendarDate,
  dateToDayNumber,
  dayNumberToDate,
  daysBetween,
  isCalendarDate,
  localToday,
  weekdayOf,
} from './calendar-date';

describe('isCalendarDate', () => {
  it.each([
    ['2026-11-25', true],
    ['2028-02-29', true],
    ['2027-02-29', false],
    ['2100-02-29', false],
    ['2000-02-29', true],
    ['2026-04-31', false],
    ['2026-13-01', false],
    ['2026-00-10', false],
    ['2026-1-05', false],
    ['2026-01-05T00:00', false],
    ['', false],
    [20261125, false],
  ])('%s → %s', (text, expected) => {
    expect(isCalendarDate(text)).toBe(expected);
  });
});

describe('day numbers', () => {
  it('agree with the platform UTC calendar across four centuries', () => {
    // Independent reference: Date.UTC counts milliseconds from 1970-01-01.
    for (let n = -200_000; n <= 200_000; n += 997) {
      const expected = new Date(n * 86_400_000).toISOString().slice(0, 10);
      expect(dayNumberToDate(n)).toBe(expected);
      expect(dateToDayNumber(calendarDate(expected))).toBe(n);
    }
  });

  it.each([
    ['2026-11-25', 3],
    ['2026-11-26', 4],
    ['2027-01-03', 0],
    ['2028-01-01', 6],
    ['2000-01-01', 6],
  ])('weekday of %s is %i', (date, weekday) => {
    expect(weekdayOf(calendarDate(date))).toBe(weekday);
  });

  it.each([
    ['2026-12-04', 30, '2027-01-03'],
    ['2028-02-28', 1, '2028-02-29'],
    ['2027-02-28', 1, '2027-03-01'],
    ['2026-03-08', 1, '2026-03-09'],
    ['2026-01-01', -1, '2025-12-31'],
  ])('%s plus %i days is %s', (date, days, expected) => {
    expect(addDays(calendarDate(date), days)).toBe(expected);
    expect(daysBetween(calendarDate(date), calendarDate(expected))).toBe(days);
  });
});

describe('localToday', () => {
  it('uses the local date fields of the given moment', () => {
    expect(localToday(new Date(2026, 10, 25, 23, 59))).toBe('2026-11-25');
  });
});

describe('calendarDate', () => {
  it('refuses a date that does not exist', () => {
    expect(() => calendarDate('2026-02-30')).toThrow('invalid date: 2026-02-30');
  });
});
