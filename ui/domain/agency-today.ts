/**
 * The agency's own calendar date now. Dates a user records for the agency
 * (an acknowledgment, a fee demand, an appeal received) default to this day,
 * not the workstation's or UTC's, which may already be tomorrow while the
 * agency is still in its evening.
 */
import { localToday, type CalendarDate } from './calendar-date';
import { instantDate } from './time-zone';

/** Today in `zone`; the workstation's date when the zone is unknown or unusable. */
export function agencyToday(zone: string | null | undefined, now: Date = new Date()): CalendarDate {
  if (!zone) return localToday(now);
  try {
    return instantDate(now.toISOString(), zone);
  } catch {
    return localToday(now);
  }
}
