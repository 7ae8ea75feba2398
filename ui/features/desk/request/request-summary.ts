/**
 * The top of the request page: the governing deadline, the legal-hold banner
 * and the section links.
 */
import type { BusinessCalendar } from '../../../domain/business-calendar';
import type { CalendarDate } from '../../../domain/calendar-date';
import type { ClockState } from '../../../domain/clock-types';
import { deadlineLight, type DeadlineLight } from '../../../domain/deadline-light';
import { mayChangeLegalHold } from './role-gates';

export interface DeadlinePanel {
  due: CalendarDate | null;
  bigValue: string;
  caption: 'Final response due' | 'First reply due';
  light: DeadlineLight;
  /** The instrument has no neutral style; a neutral light is drawn as on track. */
  tone: 'ok' | 'warn' | 'over';
}

/** The final response due date when there is one, else the first reply due date, lit with the clock's state. */
export function deadlinePanel(
  clock: ClockState | undefined,
  calendar: BusinessCalendar,
  today: CalendarDate,
): DeadlinePanel {
  const final = clock?.substantiveResponseDue?.date;
  const due = final ?? clock?.initialResponseDue?.date ?? null;
  const light = deadlineLight(calendar, due, today, clock?.clockState ?? 'running');
  return {
    due,
    bigValue: due ?? 'No deadline set',
    caption: final ? 'Final response due' : 'First reply due',
    light,
    tone: light === 'neutral' ? 'ok' : light,
  };
}

export interface LegalHoldBanner {
  text: string;
  button: 'Lift hold' | 'Place legal hold' | null;
  confirmation: string;
}

/** The legal-hold banner: shown when on hold or when the user may change the hold; null otherwise. */
export function legalHoldBanner(
  onHold: boolean,
  displayId: string,
  roles: readonly string[],
): LegalHoldBanner | null {
  const mayChange = mayChangeLegalHold(roles);
  if (!onHold && !mayChange) return null;
  if (onHold) {
    return {
      text: "On legal hold — files for this request can't be deleted or auto-cleaned while the hold is in place. Lifting the hold is recorded in the activity history.",
      button: mayChange ? 'Lift hold' : null,
      confirmation: `Lift the legal hold from ${displayId}? Files will follow your normal retention schedule again. This is recorded in the activity history.`,
    };
  }
  return {
    text: 'No legal hold on this request — files follow your normal retention schedule.',
    button: 'Place legal hold',
    confirmation: `Place a legal hold on ${displayId}? Files for this request won't be deleted while the hold is on. This is recorded in the activity history.`,
  };
}

export interface SectionLink {
  id: string;
  label: string;
}

/** "Jump to a section on this page"; the departments link only when there are work orders. */
export function sectionLinks(hasWorkOrders: boolean): SectionLink[] {
  const links: SectionLink[] = [
    { id: 'rd-deadline', label: 'Deadline' },
    { id: 'rd-tree', label: 'Departments' },
    { id: 'rd-clock-detail', label: 'How it was calculated' },
    { id: 'rd-events', label: 'Actions recorded' },
    { id: 'rd-audit', label: 'Activity history' },
    { id: 'rd-fees', label: 'Fees' },
    { id: 'rd-release', label: 'Release' },
    { id: 'rd-letter', label: 'Send a letter' },
    { id: 'rd-appeal', label: 'Appeal' },
    { id: 'rd-record', label: 'Record what happened' },
  ];
  return hasWorkOrders ? links : links.filter((l) => l.id !== 'rd-tree');
}

/** Requester name, type, channel and status labels joined by " · ". */
export function summaryLine(parts: readonly string[]): string {
  return parts.join(' · ');
}
