/**
 * The short "when" next to a due date on the desk screens ("in 3 days",
 * "yesterday"). Dates are calendar texts, so the day count is exact and never
 * shifts across a daylight-saving change.
 */
import { daysBetween, parseCalendarDate, type CalendarDate } from './calendar-date';

/**
 * Relative hint from `today` to `due`: "today", "in 1 day", "in <n> days",
 * "yesterday" or "<n> days ago"; empty text when there is no usable due date.
 *
 * @example
 * relativeDueHint('2026-03-13', '2026-03-10') // "in 3 days"
 * relativeDueHint('2026-03-07', '2026-03-10') // "3 days ago"
 */
export function relativeDueHint(due: string | null | undefined, today: CalendarDate): string {
  const dueDate = parseCalendarDate(due);
  if (!dueDate) return '';
  const days = daysBetween(today, dueDate);
  if (days === 0) return 'today';
  if (days === 1) return 'in 1 day';
  if (days === -1) return 'yesterday';
  return days > 1 ? `in ${days} days` : `${-days} days ago`;
}
