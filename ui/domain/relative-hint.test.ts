import { describe, expect, it } from 'vitest';
import { calendarDate } from './calendar-date';
import { relativeDueHint } from './relative-hint';

const today = calendarDate('2026-03-10');

describe('relativeDueHint', () => {
  it.each([
    ['2026-03-10', 'today'],
    ['2026-03-11', 'in 1 day'],
    ['2026-03-09', 'yesterday'],
    ['2026-03-13', 'in 3 days'],
    ['2026-03-07', '3 days ago'],
    // Across the spring-forward night (2026-03-08 in New York) the count stays whole.
    ['2026-03-01', '9 days ago'],
    ['2027-03-10', 'in 365 days'],
    ['2026-02-28', '10 days ago'],
  ])('due %s → %s', (due, hint) => {
    expect(relativeDueHint(due, today)).toBe(hint);
  });

  it.each([null, undefined, '', '2026-02-30', 'soon'])(
    'no hint without a real due date (%s)',
    (due) => {
      expect(relativeDueHint(due, today)).toBe('');
    },
  );
});
