/**
 * The statutory clock's stored documents: clock events (the request's
 * `clockEventsJson`) and clock state (its `clockStateJson`). Field names are a
 * storage format and must not change.
 */
import type { CalendarDate } from './calendar-date';
import { isRecord, readJsonField } from './json-value';

export const CLOCK_EVENT_TYPES = [
  'acknowledgment',
  'extension',
  'grant',
  'denial',
  'withdrawal',
  'appeal-received',
  'appeal-determined',
  'fee-prepayment-demand',
  'fee-payment-received',
  'clarification-request-sent',
  'clarified-resubmission',
] as const;
export type ClockEventType = (typeof CLOCK_EVENT_TYPES)[number];

export const DETERMINATION_KINDS = ['affirmed', 'reversed', 'partial'] as const;
export type DeterminationKind = (typeof DETERMINATION_KINDS)[number];

/**
 * One recorded legal action. `date` is the day it happened. Events of types
 * the engine does not know are kept (and ignored) so that re-saving a list
 * never drops them.
 */
export interface ClockEvent {
  type: ClockEventType | (string & {});
  date: string;
  /** acknowledgment: the approximate date stated to the requester. */
  approximateDate?: string;
  /** extension: the date certain (required for an extension). */
  dateCertain?: string;
  reason?: string;
  /** appeal-determined */
  determinationKind?: DeterminationKind | (string & {});
  [extra: string]: unknown;
}

export type ClockStatus = 'running' | 'satisfied' | 'terminal-withdrawn';

/** A computed date and the rule ids that produced it. */
export interface RuledDate {
  date: CalendarDate;
  rules: string[];
}

export interface DeemedReceipt extends RuledDate {
  minutes: number;
  shifted: boolean;
}

export interface ConstructiveDenial {
  occurs: true;
  date: CalendarDate;
  rule: string;
}

export interface AppealCycle {
  receivedDate: CalendarDate;
  determinationDue: RuledDate;
  open: boolean;
  determinedDate?: CalendarDate;
  determinationKind?: string;
  correctedResponseDue?: RuledDate;
  constructiveDenial?: ConstructiveDenial;
}

export interface ClockState {
  clockState: ClockStatus;
  releaseHeld: boolean;
  newClockFromResubmission: boolean;
  deemedReceipt?: DeemedReceipt;
  initialResponseDue?: RuledDate;
  approximateDateCeiling?: RuledDate;
  ceilingViolation?: boolean;
  substantiveResponseDue?: RuledDate;
  constructiveDenial?: ConstructiveDenial;
  appealCycles?: AppealCycle[];
  appealDeterminationDue?: RuledDate;
  correctedResponseDue?: RuledDate;
  appealWindowEnds?: RuledDate;
}

/** An arrival: date and minutes after midnight in the agency's zone. */
export interface ClockArrival {
  date: CalendarDate;
  minutes: number;
}

/**
 * Reads a stored `clockEventsJson` (text or parsed list). Entries that are not
 * objects with a text `type` and `date` are dropped; all others are kept as
 * stored, including fields and types this version does not know.
 */
export function readClockEvents(value: unknown): ClockEvent[] {
  const parsed = readJsonField(value);
  if (!Array.isArray(parsed)) return [];
  return parsed.filter(
    (e): e is ClockEvent => isRecord(e) && typeof e.type === 'string' && typeof e.date === 'string',
  );
}

/** Reads a stored `clockStateJson` (text or parsed record), or undefined. */
export function readClockState(value: unknown): ClockState | undefined {
  const parsed = readJsonField(value);
  return isRecord(parsed) && typeof parsed.clockState === 'string'
    ? (parsed as unknown as ClockState)
    : undefined;
}
