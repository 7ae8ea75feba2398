/**
 * Why each date of a request's clock is what it is: the rules behind every
 * date, in words a records officer (or a requester reading a letter) can
 * check. Pure: reads the clock state the server stored, the statute pack and
 * the agency's business hours.
 */
import type { BusinessHours } from './business-calendar';
import type { ClockArrival, ClockState, RuledDate } from './clock-types';
import type { DeadlineRule, StatutePack } from './statute-pack';

export interface ExplainedDate {
  label: string;
  date: string;
  /** Rule ids behind the date, as the clock recorded them. */
  rules: readonly string[];
  /** The rules in words. */
  why: string;
}

/** "HH:MM" of minutes after midnight. */
export function clockTime(minutes: number): string {
  const h = Math.floor(minutes / 60);
  const m = minutes % 60;
  return `${String(h).padStart(2, '0')}:${String(m).padStart(2, '0')}`;
}

function packRule(pack: StatutePack, id: string): DeadlineRule | undefined {
  return pack.deadlines.find((d) => d.rule === id);
}

/** "5 business days" / "30 calendar days" of a pack rule. */
function span(rule: DeadlineRule | undefined, fallback: string): string {
  if (!rule) return fallback;
  const unit = rule.unit === 'business-days' ? 'business day' : 'calendar day';
  return `${rule.duration} ${unit}${rule.duration === 1 ? '' : 's'}`;
}

function cite(rule: DeadlineRule | undefined): string {
  return rule?.citation ? ` (${rule.citation})` : '';
}

const NOT_COUNTED = 'weekends, holidays and the agency’s closure days are not counted';

/**
 * Why the clock started when it did: the arrival, the agency's hours and, when
 * the start moved, why.
 */
export function explainClockStart(
  start: ClockState['deemedReceipt'],
  arrival: ClockArrival | undefined,
  hours: BusinessHours,
): string {
  if (!start) return '';
  const open = clockTime(hours.openMinutes);
  const close = clockTime(hours.closeMinutes);
  if (!start.shifted) {
    return `Received during business hours (${open}–${close}), so the clock starts that day (R-151).`;
  }
  const received = arrival
    ? `Received ${arrival.date} at ${clockTime(arrival.minutes)}`
    : 'Received';
  if (arrival && arrival.date === start.date) {
    return `${received}, before the office opened at ${open}: it counts as received at opening that day (R-151).`;
  }
  return `${received}, after closing time (${close}) or on a day the office is closed: it counts as received on the next business day, ${start.date}, at ${open} (R-151).`;
}

function explainFirstReply(due: RuledDate, pack: StatutePack): string {
  const rule = packRule(pack, 'R-202');
  if (due.rules.includes('R-701')) {
    return `${span(rule, '5 business days')} after the clarified request was resubmitted${cite(rule)}; ${NOT_COUNTED} (R-701, R-202).`;
  }
  return `${span(rule, '5 business days')} after the date the clock started${cite(rule)}: a grant, a written denial, or an acknowledgment with an approximate date is due by then; ${NOT_COUNTED} (R-201, R-202).`;
}

function explainFinal(due: RuledDate): string {
  if (due.rules.includes('R-401')) {
    return 'The date certain of the latest extension; a later extension never moves it earlier (R-401, R-403).';
  }
  return 'The approximate date stated in the acknowledgment, which is within the allowed ceiling (R-303).';
}

function explainCeiling(pack: StatutePack): string {
  const rule = packRule(pack, 'R-303');
  return `${span(rule, '20 business days')} after the acknowledgment${cite(rule)}: an acknowledgment may not promise an answer later than this (R-301, R-303).`;
}

function explainAppealWindow(window: RuledDate, pack: StatutePack): string {
  const rule = packRule(pack, 'R-601');
  const from = window.rules.includes('R-653')
    ? 'the day the request counted as denied because a deadline passed (R-653)'
    : 'the written denial';
  return `${span(rule, '30 calendar days')} after ${from}${cite(rule)}; calendar days, so a weekend end date is not moved (R-601).`;
}

function explainAppealDecision(pack: StatutePack): string {
  const rule = packRule(pack, 'R-605');
  return `${span(rule, '10 business days')} after the appeal was received${cite(rule)}; ${NOT_COUNTED} (R-602, R-605).`;
}

function explainCorrected(pack: StatutePack): string {
  const rule = packRule(pack, 'R-655');
  return `${span(rule, '10 business days')} after the appeal was received, once the appeal was decided for the requester${cite(rule)} (R-655).`;
}

const CONSTRUCTIVE_DENIAL: Readonly<Record<string, string>> = {
  'R-501':
    'Nothing that answers the request (a grant, a denial or a valid acknowledgment) was recorded by the first-reply date, so the request counts as denied the next business day (R-501).',
  'R-502':
    'The acknowledgment gave no approximate date, so the request counts as denied on the day of the acknowledgment (R-502).',
  'R-503':
    'No grant or denial was recorded by the approximate date the acknowledgment stated, so the request counts as denied the next business day (R-503).',
  'R-504':
    'No grant or denial was recorded by the extension’s date certain, so the request counts as denied the next business day (R-504).',
  'R-604':
    'The appeal was not decided in time, so it counts as denied the next business day (R-604).',
};

/**
 * The rows of "How each deadline was calculated": each date the clock has,
 * with the rules behind it in words.
 */
export function explainClock(
  clock: ClockState | undefined,
  pack: StatutePack,
  hours: BusinessHours,
  arrival?: ClockArrival,
): ExplainedDate[] {
  if (!clock) return [];
  const rows: ExplainedDate[] = [];
  const add = (label: string, ruled: RuledDate | undefined, why: (r: RuledDate) => string) => {
    if (ruled?.date)
      rows.push({ label, date: ruled.date, rules: ruled.rules ?? [], why: why(ruled) });
  };
  add('Date the clock started', clock.deemedReceipt, () =>
    explainClockStart(clock.deemedReceipt, arrival, hours),
  );
  add('First reply due', clock.initialResponseDue, (r) => explainFirstReply(r, pack));
  add('Final response due', clock.substantiveResponseDue, explainFinal);
  add('Latest allowed estimated date', clock.approximateDateCeiling, () => explainCeiling(pack));
  add('Appeal window ends', clock.appealWindowEnds, (r) => explainAppealWindow(r, pack));
  add('Appeal decision due', clock.appealDeterminationDue, () => explainAppealDecision(pack));
  add('Corrected response due', clock.correctedResponseDue, () => explainCorrected(pack));
  const denial = clock.constructiveDenial;
  if (denial?.date) {
    rows.push({
      label: 'Treated as a denial (deadline passed)',
      date: denial.date,
      rules: [denial.rule],
      why: CONSTRUCTIVE_DENIAL[denial.rule] ?? `Counts as denied (${denial.rule}).`,
    });
  }
  if (clock.ceilingViolation) {
    rows.push({
      label: 'Estimated date too far out',
      date: clock.approximateDateCeiling?.date ?? '',
      rules: ['R-301', 'R-303'],
      why: 'The acknowledgment’s approximate date is later than the ceiling, so it does not set a final response date.',
    });
  }
  return rows;
}

/**
 * The statute-pack version as people read it everywhere: the date of its
 * changelog entry and its number ("the 2026-01-15 version, 0.1.0").
 */
export function statuteVersionLabel(pack: StatutePack, version: string = pack.version): string {
  const entry = pack.changelog.find((e) => e.version === version);
  return entry ? `the ${entry.date} version, ${version}` : `version ${version}`;
}

/** What the clock's state means for the governing deadline, for a met or stopped clock. */
export function clockOutcomeWord(clock: ClockState | undefined): 'Met' | 'Withdrawn' | null {
  if (clock?.clockState === 'satisfied') return 'Met';
  if (clock?.clockState === 'terminal-withdrawn') return 'Withdrawn';
  return null;
}

/**
 * The received date a letter states, with the date the clock started when the
 * two differ, so the requester can see why the response period runs from a
 * later day ("2026-12-17 (counted as received on 2026-12-18, …)").
 */
export function receivedDateText(received: string, clockStart: string | null | undefined): string {
  if (!received || !clockStart || clockStart <= received) return received;
  return `${received} (counted as received on ${clockStart}, the next business day, because it arrived outside business hours)`;
}
