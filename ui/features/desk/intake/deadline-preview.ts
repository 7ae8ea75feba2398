/**
 * The deadlines preview under the intake form, and the clock the saved
 * request starts with.
 */
import type { BusinessCalendar } from '../../../domain/business-calendar';
import { builtInPack } from '../../../domain/built-in-pack';
import { computeClock } from '../../../domain/clock';
import type { ClockState } from '../../../domain/clock-types';
import { formArrival, type IntakeForm } from './intake-form';

export interface DeadlinePreview {
  clock: ClockState;
  firstReplyDue: string;
  receivedOn: string;
}

export const PREVIEW_TEXTS = {
  heading: 'Deadlines preview',
  unit: 'first reply due by',
  cite: 'POL §89(3)(a)',
  help: 'The first reply is due within five business days of the day the request is officially received.',
} as const;

/** "Officially received on <deemed receipt date>". */
export function receivedOnLine(date: string): string {
  return `Officially received on ${date}`;
}

/**
 * The clock of a new request arriving as the form says, with the built-in
 * pack and the agency's calendar; undefined while the date or time is not
 * usable or the clock yields no deemed receipt.
 */
export function deadlinePreview(
  form: Pick<IntakeForm, 'receivedDate' | 'receivedTime'>,
  calendar: BusinessCalendar,
): DeadlinePreview | undefined {
  const arrival = formArrival(form);
  if (!arrival) return undefined;
  const clock = computeClock(builtInPack(), calendar, arrival, []);
  if (!clock.deemedReceipt || !clock.initialResponseDue) return undefined;
  return {
    clock,
    firstReplyDue: clock.initialResponseDue.date,
    receivedOn: clock.deemedReceipt.date,
  };
}
