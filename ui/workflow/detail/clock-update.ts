/**
 * The arguments of `recordClockEvent` when a legal action is recorded: the
 * new event appended to the stored list, and the whole clock recomputed from
 * the arrival in the agency's zone.
 */
import type { BusinessCalendar } from '../../domain/business-calendar';
import { builtInPack } from '../../domain/built-in-pack';
import { computeClock } from '../../domain/clock';
import { readClockEvents, type ClockEvent, type ClockState } from '../../domain/clock-types';
import { instantToLocal } from '../../domain/time-zone';

export interface ClockSource {
  id: string;
  arrivalAt?: string | null;
  clockEventsJson?: unknown;
  clockVersion?: number | null;
}

export interface ClockUpdateInput {
  requestId: string;
  expectedVersion: number;
  eventsJson: string;
  clockStateJson: string;
  deemedReceiptDate: string | null;
  initialResponseDue: string | null;
  substantiveResponseDue: string | null;
  appealWindowEnds: string | null;
  status?: 'withdrawn';
}

function arrivalOf(arrivalAt: string | null | undefined, zone: string) {
  if (!arrivalAt) return undefined;
  try {
    return instantToLocal(arrivalAt, zone);
  } catch {
    return undefined;
  }
}

/**
 * Appends `event`, recomputes and returns the update (and the state, for
 * callers that show it). The version is the one loaded, 0 when absent, so a
 * change made elsewhere meanwhile is refused by the backend.
 */
export function clockUpdate(
  request: ClockSource,
  event: ClockEvent,
  calendar: BusinessCalendar,
  zone: string,
  status?: 'withdrawn',
): { input: ClockUpdateInput; clock: ClockState } {
  const events = [...readClockEvents(request.clockEventsJson), event];
  const clock = computeClock(builtInPack(), calendar, arrivalOf(request.arrivalAt, zone), events);
  const input: ClockUpdateInput = {
    requestId: request.id,
    expectedVersion: typeof request.clockVersion === 'number' ? request.clockVersion : 0,
    eventsJson: JSON.stringify(events),
    clockStateJson: JSON.stringify(clock),
    deemedReceiptDate: clock.deemedReceipt?.date ?? null,
    initialResponseDue: clock.initialResponseDue?.date ?? null,
    substantiveResponseDue: clock.substantiveResponseDue?.date ?? null,
    appealWindowEnds: clock.appealWindowEnds?.date ?? null,
  };
  if (status) input.status = status;
  return { input, clock };
}
