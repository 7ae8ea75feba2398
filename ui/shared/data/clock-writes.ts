/**
 * Appending a clock event: the request page and the appeals board both record
 * legal events this way. The write carries the clock version the screen
 * loaded, so the backend can refuse a stale one.
 */
import type { BusinessCalendar } from '../../domain/business-calendar';
import { recordClockEventWrite, type ClockedRequest } from '../../domain/clock-record';
import type { ClockEvent } from '../../domain/clock-types';
import { callMutation } from './backend-call';

export interface ClockContext {
  calendar: BusinessCalendar;
  zone: string;
}

/** Appends a clock event, recomputes the clock and stores both in one call. */
export async function recordClockEvent(
  requestId: string,
  request: ClockedRequest,
  event: ClockEvent,
  ctx: ClockContext,
): Promise<void> {
  const write = recordClockEventWrite(request, event, ctx.calendar, ctx.zone);
  await callMutation('recordClockEvent', { requestId, ...write }, 'clock update failed');
}
