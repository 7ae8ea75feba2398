/**
 * The intake form's values, defaults, readiness and the arrival they name.
 */
import { isCalendarDate, localToday, type CalendarDate } from '../../../domain/calendar-date';
import type { ClockArrival } from '../../../domain/clock-types';
import { instantToLocal } from '../../../domain/time-zone';
import { DEFAULT_CHANNEL, DEFAULT_REQUESTER_TYPE } from './intake-vocab';

export interface IntakeForm {
  requesterName: string;
  requesterEmail: string;
  requesterType: string;
  channel: string;
  requestText: string;
  receivedDate: string;
  receivedTime: string;
  /** Agency field key → text, or a tick for a checkbox. */
  agencyAnswers: Record<string, string | boolean>;
}

function pad2(n: number): string {
  return String(n).padStart(2, '0');
}

/** `HH:MM` of minutes after midnight. */
export function timeText(minutes: number): string {
  return `${pad2(Math.floor(minutes / 60))}:${pad2(minutes % 60)}`;
}

/** An empty form dated with the workstation's local date and time. */
export function emptyIntakeForm(now: Date): IntakeForm {
  return {
    requesterName: '',
    requesterEmail: '',
    requesterType: DEFAULT_REQUESTER_TYPE,
    channel: DEFAULT_CHANNEL,
    requestText: '',
    receivedDate: localToday(now),
    receivedTime: timeText(now.getHours() * 60 + now.getMinutes()),
    agencyAnswers: {},
  };
}

/** The current date and `HH:MM` in the agency's zone. */
export function nowInZone(now: Date, zone: string): { date: CalendarDate; time: string } {
  const local = instantToLocal(now.toISOString(), zone);
  return { date: local.date, time: timeText(local.minutes) };
}

/**
 * Once the agency's zone is known the date and time move to the agency's
 * "now", unless the user has already changed either of them.
 */
export function withAgencyNow(
  form: IntakeForm,
  dateTimeEdited: boolean,
  now: Date,
  zone: string,
): IntakeForm {
  if (dateTimeEdited) return form;
  const { date, time } = nowInZone(now, zone);
  return { ...form, receivedDate: date, receivedTime: time };
}

const TIME = /^([01]\d|2[0-3]):([0-5]\d)$/;

/** Minutes after midnight of a strict `HH:MM` text, or undefined. */
export function parseFormTime(text: string): number | undefined {
  const m = TIME.exec(text);
  return m ? Number(m[1]) * 60 + Number(m[2]) : undefined;
}

/** The arrival the form names (date and minutes in the agency's zone), or undefined while incomplete. */
export function formArrival(
  form: Pick<IntakeForm, 'receivedDate' | 'receivedTime'>,
): ClockArrival | undefined {
  const minutes = parseFormTime(form.receivedTime);
  if (!isCalendarDate(form.receivedDate) || minutes === undefined) return undefined;
  return { date: form.receivedDate, minutes };
}

/** Save is offered only with a name, a request text, a real date and an `HH:MM` time. */
export function canSaveIntake(form: IntakeForm): boolean {
  return (
    form.requesterName.trim() !== '' &&
    form.requestText.trim() !== '' &&
    formArrival(form) !== undefined
  );
}

/** The save button's text. */
export function saveButtonText(busy: boolean, draftLoaded: boolean): string {
  if (busy) return 'Saving…';
  return draftLoaded ? 'Confirm & start the clock' : 'Save & start the clock';
}
