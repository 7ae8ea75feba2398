/**
 * What a caller stores after recording a legal action: the whole event list,
 * the recomputed clock state, and the state's dates copied onto the request
 * for listing and sorting.
 */
import type { BusinessCalendar } from './business-calendar';
import { builtInPack } from './built-in-pack';
import { computeClock } from './clock';
import {
  readClockEvents,
  type ClockArrival,
  type ClockEvent,
  type ClockState,
} from './clock-types';
import { instantToLocal } from './time-zone';

/** The request fields a recomputation reads. */
export interface ClockedRequest {
  arrivalAt?: string | null;
  clockEventsJson?: unknown;
  clockVersion?: number | null;
}

/** Arguments of the clock write, without the request id. */
export interface ClockWrite {
  expectedVersion: number;
  eventsJson: string;
  clockStateJson: string;
  deemedReceiptDate: string | null;
  initialResponseDue: string | null;
  substantiveResponseDue: string | null;
  appealWindowEnds: string | null;
  /** Sent with a withdrawal only. */
  status?: 'withdrawn';
}

/** The request's arrival in the agency's zone, or undefined without one. Throws on a malformed instant. */
export function arrivalOf(request: ClockedRequest, zone: string): ClockArrival | undefined {
  return request.arrivalAt ? instantToLocal(request.arrivalAt, zone) : undefined;
}

/** The state's dates as the request's own date fields (null when not computed). */
export function clockDateFields(
  state: ClockState,
): Pick<
  ClockWrite,
  'deemedReceiptDate' | 'initialResponseDue' | 'substantiveResponseDue' | 'appealWindowEnds'
> {
  return {
    deemedReceiptDate: state.deemedReceipt?.date ?? null,
    initialResponseDue: state.initialResponseDue?.date ?? null,
    substantiveResponseDue: state.substantiveResponseDue?.date ?? null,
    appealWindowEnds: state.appealWindowEnds?.date ?? null,
  };
}

/**
 * Appends `event` to the request's stored events (kept as stored, unknown
 * ones included), recomputes the clock with the built-in pack, and returns
 * everything the clock write sends, carrying the version the caller loaded.
 */
export function recordClockEventWrite(
  request: ClockedRequest,
  event: ClockEvent,
  calendar: BusinessCalendar,
  zone: string,
): ClockWrite {
  const events = [...readClockEvents(request.clockEventsJson), event];
  const state = computeClock(builtInPack(), calendar, arrivalOf(request, zone), events);
  const write: ClockWrite = {
    expectedVersion: request.clockVersion ?? 0,
    eventsJson: JSON.stringify(events),
    clockStateJson: JSON.stringify(state),
    ...clockDateFields(state),
  };
  if (event.type === 'withdrawal') write.status = 'withdrawn';
  return write;
}
