/**
 * The statutory clock: turns a request's arrival and its recorded legal
 * actions into the deadlines the law sets. Pure computation on calendar dates.
 */
import { isBusinessDay, nextBusinessDay, type BusinessCalendar } from './business-calendar';
import { isCalendarDate, parseCalendarDate, type CalendarDate } from './calendar-date';
import type {
  AppealCycle,
  ClockArrival,
  ClockEvent,
  ClockState,
  ConstructiveDenial,
  DeemedReceipt,
  RuledDate,
} from './clock-types';
import { RULE, applyRule } from './deadline-rules';
import type { NormalizedStatutePack } from './statute-pack';

/**
 * When a request counts as received (rule R-151): during business hours on a
 * business day it is the arrival itself; before opening on a business day it
 * is that day's opening; otherwise the next business day's opening.
 */
export function deemedReceipt(calendar: BusinessCalendar, arrival: ClockArrival): DeemedReceipt {
  const { openMinutes, closeMinutes } = calendar.businessHours;
  if (isBusinessDay(calendar, arrival.date)) {
    if (arrival.minutes >= openMinutes && arrival.minutes < closeMinutes) {
      return { date: arrival.date, minutes: arrival.minutes, shifted: false, rules: ['R-151'] };
    }
    if (arrival.minutes < openMinutes) {
      return { date: arrival.date, minutes: openMinutes, shifted: true, rules: ['R-151'] };
    }
  }
  return {
    date: nextBusinessDay(calendar, arrival.date),
    minutes: openMinutes,
    shifted: true,
    rules: ['R-151'],
  };
}

interface DatedEvent extends ClockEvent {
  date: CalendarDate;
}

function sortedEvents(events: readonly ClockEvent[]): DatedEvent[] {
  // Array sort is stable, so events of one day keep their recorded order.
  return events
    .filter((e): e is DatedEvent => isCalendarDate(e.date))
    .sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
}

const ruled = (date: CalendarDate, rules: string[]): RuledDate => ({ date, rules });

function appealCycles(
  pack: NormalizedStatutePack,
  calendar: BusinessCalendar,
  events: readonly DatedEvent[],
): AppealCycle[] {
  const determinations = events.filter((e) => e.type === 'appeal-determined');
  const used = new Set<number>();
  const cycles: AppealCycle[] = [];
  for (const received of events) {
    if (received.type !== 'appeal-received') continue;
    const index = determinations.findIndex((d, i) => !used.has(i) && d.date >= received.date);
    const determination = index >= 0 ? determinations[index] : undefined;
    if (determination) used.add(index);
    const due = applyRule(pack, calendar, RULE.appealDetermination, {
      'appeal-receipt-date': received.date,
    });
    const cycle: AppealCycle = {
      receivedDate: received.date,
      determinationDue: ruled(due, ['R-602', 'R-605', 'R-651']),
      open: determination === undefined,
    };
    if (determination) {
      cycle.determinedDate = determination.date;
      const kind = determination.determinationKind;
      if (typeof kind === 'string' && kind !== '') cycle.determinationKind = kind;
      if (kind === 'reversed' || kind === 'partial') {
        const corrected = applyRule(pack, calendar, RULE.correctedResponse, {
          'appeal-receipt-date': received.date,
          'appeal-determination-date': determination.date,
        });
        cycle.correctedResponseDue = ruled(corrected, ['R-655']);
      }
    }
    if (!determination || determination.date > due) {
      cycle.constructiveDenial = {
        occurs: true,
        date: nextBusinessDay(calendar, due),
        rule: 'R-604',
      };
    }
    cycles.push(cycle);
  }
  return cycles;
}

/**
 * Computes the whole clock state of a request from its arrival (date and
 * minutes in the agency's zone) and its clock events, on the agency's
 * business calendar with the pack's deadline rules.
 *
 * Events dated after the earliest withdrawal are ignored. A date is never
 * typed in by staff: every deadline here follows from the events.
 *
 * @example
 * // Arrives Wed 2026-11-25 16:30: received that day; Thanksgiving skipped, first reply due 2026-12-03.
 * computeClock(builtInPack(), tenantCalendar(), { date: '2026-11-25', minutes: 990 }).initialResponseDue
 */
export function computeClock(
  pack: NormalizedStatutePack,
  calendar: BusinessCalendar,
  arrival?: ClockArrival | null,
  events: readonly ClockEvent[] = [],
): ClockState {
  const sorted = sortedEvents(events);
  const withdrawal = sorted.find((e) => e.type === 'withdrawal');
  const considered = withdrawal ? sorted.filter((e) => e.date <= withdrawal.date) : sorted;
  const firstByType = new Map<string, DatedEvent>();
  for (const e of considered) if (!firstByType.has(e.type)) firstByType.set(e.type, e);
  const first = (type: string) => firstByType.get(type);

  const state: ClockState = {
    clockState: 'running',
    releaseHeld: false,
    newClockFromResubmission: false,
  };

  // Initial response: from the deemed receipt, or restarted by a clarified resubmission.
  let initialDue: CalendarDate | undefined;
  if (arrival) {
    state.deemedReceipt = deemedReceipt(calendar, arrival);
    initialDue = applyRule(pack, calendar, RULE.initialResponse, {
      'deemed-receipt': state.deemedReceipt.date,
    });
    state.initialResponseDue = ruled(initialDue, ['R-201', 'R-202']);
  }
  const resubmission = first('clarified-resubmission');
  let resubmittedDue: CalendarDate | undefined;
  if (resubmission) {
    state.newClockFromResubmission = true;
    resubmittedDue = applyRule(pack, calendar, RULE.initialResponse, {
      'deemed-receipt': resubmission.date,
    });
    state.initialResponseDue = ruled(resubmittedDue, ['R-701', 'R-202']);
  }

  // Acknowledgment and its approximate date, bounded by the ceiling.
  const ack = first('acknowledgment');
  const approximate = parseCalendarDate(ack?.approximateDate);
  let validAck = false;
  if (ack) {
    const ceiling = applyRule(pack, calendar, RULE.approximateDateCeiling, {
      'acknowledgment-date': ack.date,
    });
    state.approximateDateCeiling = ruled(ceiling, ['R-301', 'R-303']);
    if (approximate) {
      state.ceilingViolation = approximate > ceiling;
      validAck = !state.ceilingViolation;
      if (validAck) state.substantiveResponseDue = ruled(approximate, ['R-303']);
    }
  }

  // Extensions never move the final due date earlier.
  const extensions = considered.filter((e) => e.type === 'extension');
  let dateCertain: CalendarDate | undefined;
  for (const e of extensions) {
    const d = parseCalendarDate(e.dateCertain);
    if (d && (dateCertain === undefined || d > dateCertain)) dateCertain = d;
  }
  if (
    dateCertain &&
    (!state.substantiveResponseDue || dateCertain >= state.substantiveResponseDue.date)
  ) {
    state.substantiveResponseDue = ruled(dateCertain, ['R-401', 'R-403']);
  }

  // Timeliness of the first reply.
  const resubmittedOn = resubmission?.date;
  const timely = (d: CalendarDate) =>
    resubmittedOn !== undefined && d >= resubmittedOn
      ? resubmittedDue !== undefined && d <= resubmittedDue
      : initialDue !== undefined && d <= initialDue;
  const grant = first('grant');
  const denial = first('denial');
  const clarificationRequest = first('clarification-request-sent');
  const satisfied = [grant, denial, clarificationRequest].some(
    (e) => e !== undefined && timely(e.date),
  );

  // Constructive-denial candidates, in order; the earliest date wins, ties to the first added.
  const candidates: ConstructiveDenial[] = [];
  if (ack && !approximate) candidates.push({ occurs: true, date: ack.date, rule: 'R-502' });
  const initialLimit = resubmittedDue ?? initialDue;
  if (initialLimit) {
    const replies = [grant, denial, clarificationRequest, validAck ? ack : undefined]
      .filter((e): e is DatedEvent => e !== undefined)
      .map((e) => e.date)
      .filter((d) => resubmittedOn === undefined || d >= resubmittedOn);
    if (!replies.some((d) => d <= initialLimit)) {
      candidates.push({
        occurs: true,
        date: nextBusinessDay(calendar, initialLimit),
        rule: 'R-501',
      });
    }
  }
  const finalDue = state.substantiveResponseDue?.date;
  if (finalDue && (validAck || extensions.length > 0)) {
    if (![grant, denial].some((e) => e !== undefined && e.date <= finalDue)) {
      const rule = dateCertain !== undefined && dateCertain >= finalDue ? 'R-504' : 'R-503';
      candidates.push({ occurs: true, date: nextBusinessDay(calendar, finalDue), rule });
    }
  }
  let requestDenial: ConstructiveDenial | undefined;
  for (const c of candidates) if (!requestDenial || c.date < requestDenial.date) requestDenial = c;

  // Appeals: each receipt paired with the first unused determination on or after it.
  const cycles = appealCycles(pack, calendar, considered);
  let appealDenial: ConstructiveDenial | undefined;
  if (cycles.length > 0) {
    state.appealCycles = cycles;
    const governing = [...cycles].reverse().find((c) => c.open) ?? cycles[cycles.length - 1];
    if (governing) {
      state.appealDeterminationDue = governing.determinationDue;
      appealDenial = governing.constructiveDenial;
    }
    const corrected = [...cycles]
      .reverse()
      .find((c) => c.correctedResponseDue)?.correctedResponseDue;
    if (corrected) state.correctedResponseDue = corrected;
  }

  if (!withdrawal) {
    const cd = requestDenial ?? appealDenial;
    if (cd) state.constructiveDenial = cd;
  }

  // Appeal window: from the actual denial, else from the constructive one.
  const windowFrom = denial?.date ?? (withdrawal ? undefined : requestDenial?.date);
  if (windowFrom) {
    const ends = applyRule(pack, calendar, RULE.appealWindow, { 'denial-date': windowFrom });
    state.appealWindowEnds = ruled(ends, denial ? ['R-601'] : ['R-601', 'R-653']);
  }

  state.releaseHeld =
    first('fee-prepayment-demand') !== undefined && first('fee-payment-received') === undefined;
  state.clockState = withdrawal ? 'terminal-withdrawn' : satisfied ? 'satisfied' : 'running';
  return state;
}
