/**
 * Speed of the statutory clock: the whole clock state and its light for
 * 10,000 requests with a handful of events each (the dashboard and tray
 * recompute lights for every open request). Goal: under 100 ms per pass.
 * Run with `npm run bench:domain`.
 */
import { bench, describe } from 'vitest';
import { builtInPack } from './built-in-pack';
import { addDays, calendarDate, type CalendarDate } from './calendar-date';
import { computeClock } from './clock';
import type { ClockArrival, ClockEvent } from './clock-types';
import { deadlineLight } from './deadline-light';
import { tenantCalendar } from './tenant-calendar';

const REQUESTS = 10_000;
const pack = builtInPack();
const calendar = tenantCalendar({
  closureDays: ['2026-12-24'],
  holidayTogglesJson: { 'flag-day': true },
});
const today = calendarDate('2026-12-01');
const start = calendarDate('2026-01-02');

interface Sample {
  arrival: ClockArrival;
  events: ClockEvent[];
}

function sample(i: number): Sample {
  const day = (offset: number): CalendarDate => addDays(start, (i % 700) + offset);
  const events: ClockEvent[] = [
    { type: 'acknowledgment', date: day(3), approximateDate: day(20 + (i % 15)) },
  ];
  if (i % 3 === 0) events.push({ type: 'extension', date: day(10), dateCertain: day(40) });
  if (i % 4 === 0) events.push({ type: 'fee-prepayment-demand', date: day(12) });
  if (i % 5 === 0) {
    events.push({ type: 'denial', date: day(25) }, { type: 'appeal-received', date: day(40) });
    if (i % 10 === 0)
      events.push({ type: 'appeal-determined', date: day(50), determinationKind: 'partial' });
  } else if (i % 2 === 0) events.push({ type: 'grant', date: day(18) });
  return { arrival: { date: day(0), minutes: (i * 37) % 1440 }, events };
}

const samples = Array.from({ length: REQUESTS }, (_, i) => sample(i));

describe('statutory clock', () => {
  bench(
    `computeClock + deadlineLight × ${REQUESTS}`,
    () => {
      for (const s of samples) {
        const state = computeClock(pack, calendar, s.arrival, s.events);
        const due = state.substantiveResponseDue?.date ?? state.initialResponseDue?.date;
        deadlineLight(calendar, due, today, state.clockState);
      }
    },
    { iterations: 20, warmupIterations: 2 },
  );
});
