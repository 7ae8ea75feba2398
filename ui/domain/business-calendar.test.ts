import { describe, expect, it } from 'vitest';
import {
  addBusinessDays,
  businessDaysUntil,
  isBusinessDay,
  nextBusinessDay,
  type BusinessCalendar,
} from './business-calendar';
import { calendarDate } from './calendar-date';
import { readVectors, vectorCalendar, type VectorCalendar } from './test-vectors';
import { tenantCalendar } from './tenant-calendar';
import { internalDueDate } from './work-order-plan';

interface BusinessDayCase extends VectorCalendar {
  name: string;
  op:
    | 'isBusinessDay'
    | 'nextBusinessDay'
    | 'addBusinessDays'
    | 'businessDaysUntil'
    | 'internalDueDate';
  date?: string;
  n?: number;
  today?: string;
  due?: string;
  buffer?: number;
  expected: unknown;
}

const { cases } = readVectors<{ cases: BusinessDayCase[] }>('calendar/business-days.json');
const d = calendarDate;

function run(c: BusinessDayCase): unknown {
  const calendar = vectorCalendar(c);
  switch (c.op) {
    case 'isBusinessDay':
      return isBusinessDay(calendar, d(c.date ?? ''));
    case 'nextBusinessDay':
      return nextBusinessDay(calendar, d(c.date ?? ''));
    case 'addBusinessDays':
      return addBusinessDays(calendar, d(c.date ?? ''), c.n ?? 0);
    case 'businessDaysUntil':
      return businessDaysUntil(calendar, d(c.today ?? ''), d(c.due ?? ''));
    case 'internalDueDate':
      return internalDueDate(calendar, d(c.due ?? ''), c.buffer);
  }
}

describe('business-day arithmetic (shared vectors)', () => {
  it.each(cases.map((c) => [`${c.op}: ${c.name}`, c] as const))('%s', (_name, c) => {
    expect(run(c)).toEqual(c.expected);
  });
});

describe('calendars that are not frozen', () => {
  it('see a closure day added after an earlier computation', () => {
    const calendar: BusinessCalendar = { ...tenantCalendar(), closureDays: [] };
    expect(isBusinessDay(calendar, d('2026-12-31'))).toBe(true);
    (calendar.closureDays as string[]).push('2026-12-31');
    expect(isBusinessDay(calendar, d('2026-12-31'))).toBe(false);
  });

  it('see a holiday toggle changed after an earlier computation', () => {
    const toggles: Record<string, boolean> = {};
    const calendar: BusinessCalendar = { ...tenantCalendar(), holidayToggles: toggles };
    expect(isBusinessDay(calendar, d('2026-06-15'))).toBe(true);
    toggles['flag-day'] = true;
    expect(isBusinessDay(calendar, d('2026-06-15'))).toBe(false);
  });
});

describe('businessDaysUntil with a limit', () => {
  it('stops one past the limit', () => {
    expect(businessDaysUntil(tenantCalendar(), d('2026-01-05'), d('2027-01-05'), 2)).toBe(3);
    expect(businessDaysUntil(tenantCalendar(), d('2026-12-01'), d('2026-12-03'), 2)).toBe(2);
  });

  it('counts a whole year without a limit', () => {
    // 2027 has 261 weekdays; 11 of its 13 observed holidays fall on weekdays.
    expect(businessDaysUntil(tenantCalendar(), d('2026-12-31'), d('2027-12-31'))).toBe(250);
  });
});
