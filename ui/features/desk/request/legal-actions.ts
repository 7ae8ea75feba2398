/**
 * "Record what happened": the legal actions the page offers, their form's
 * fields and readiness, and the clock event each one records.
 */
import type { ClockEvent } from '../../../domain/clock-types';
import { checkTransition } from '../../../domain/status-machines';
import { isLiveRequest, mayMoveRequest, mayRecordLegalActions } from './role-gates';

export type LegalActionType = 'acknowledgment' | 'extension' | 'grant' | 'denial' | 'withdrawal';

export const LEGAL_ACTIONS: readonly { type: LegalActionType; label: string }[] = [
  { type: 'acknowledgment', label: 'We acknowledged the request' },
  { type: 'extension', label: 'We extended the deadline (to a set date)' },
  { type: 'grant', label: 'Records released' },
  { type: 'denial', label: 'Request denied' },
  { type: 'withdrawal', label: 'Requester withdrew' },
];

/**
 * The actions offered while the request is live; none once it is closed,
 * withdrawn or closed without records (the clock ignores anything recorded
 * after one), and none for read-only sessions. A withdrawal also moves the
 * request to withdrawn, so it is offered only where that move is allowed and
 * to the roles that may make it.
 */
export function offeredLegalActions(
  status: string | null | undefined,
  roles: readonly string[],
): LegalActionType[] {
  if (!isLiveRequest(status) || !mayRecordLegalActions(roles)) return [];
  const mayWithdraw =
    mayMoveRequest(roles) && checkTransition('request', status ?? '', 'withdrawn').ok;
  return LEGAL_ACTIONS.map((a) => a.type).filter((t) => t !== 'withdrawal' || mayWithdraw);
}

export interface LegalActionForm {
  type: LegalActionType;
  date: string;
  approximateDate: string;
  dateCertain: string;
  reason: string;
}

/** A fresh form for an action, dated today. */
export function newLegalActionForm(type: LegalActionType, today: string): LegalActionForm {
  return { type, date: today, approximateDate: '', dateCertain: '', reason: '' };
}

/** Which optional inputs the form shows for an action. */
export function legalActionInputs(type: LegalActionType): {
  approximateDate: boolean;
  dateCertain: boolean;
  reason: boolean;
} {
  return {
    approximateDate: type === 'acknowledgment',
    dateCertain: type === 'extension',
    reason: type === 'extension' || type === 'denial',
  };
}

const blank = (v: string) => v.trim() === '';

/** Names of the required inputs still blank ("Event date", "Date certain"). */
export function missingLegalActionFields(form: LegalActionForm): string[] {
  const missing: string[] = [];
  if (blank(form.date)) missing.push('Event date');
  if (form.type === 'extension' && blank(form.dateCertain)) missing.push('Date certain');
  return missing;
}

/** The hint under a disabled save, or null when the form can be saved. */
export function legalActionHint(form: LegalActionForm): string | null {
  const missing = missingLegalActionFields(form);
  return missing.length === 0 ? null : `Add ${missing.join(' and ')} to save this event.`;
}

export type LegalActionRecord =
  { ok: true; event: ClockEvent; status?: 'withdrawn' } | { ok: false; error: string };

/**
 * The clock event an action records (and, for a withdrawal, the status the
 * request moves to). Optional texts are trimmed and left out when blank.
 */
export function legalActionRecord(form: LegalActionForm): LegalActionRecord {
  const date = form.date.trim();
  const reason = form.reason.trim();
  switch (form.type) {
    case 'acknowledgment': {
      const event: ClockEvent = { type: 'acknowledgment', date };
      if (!blank(form.approximateDate)) event.approximateDate = form.approximateDate.trim();
      return { ok: true, event };
    }
    case 'extension': {
      if (blank(form.dateCertain))
        return { ok: false, error: 'Extension requires a date certain.' };
      const event: ClockEvent = { type: 'extension', date, dateCertain: form.dateCertain.trim() };
      if (reason !== '') event.reason = reason;
      return { ok: true, event };
    }
    case 'denial': {
      const event: ClockEvent = { type: 'denial', date };
      if (reason !== '') event.reason = reason;
      return { ok: true, event };
    }
    case 'grant':
      return { ok: true, event: { type: 'grant', date } };
    case 'withdrawal':
      return { ok: true, event: { type: 'withdrawal', date }, status: 'withdrawn' };
  }
}

export const RECORD_FOOTNOTE =
  'Recording recomputes every date from arrival + events through the engine and stores the result — nothing is hand-edited.';

/** The detail column of "Actions recorded". */
export function clockEventDetail(event: ClockEvent): string {
  if (event.type === 'acknowledgment' && event.approximateDate)
    return `estimated date ${event.approximateDate}`;
  if (event.type === 'extension' && event.dateCertain) return `set date ${event.dateCertain}`;
  return typeof event.reason === 'string' ? event.reason : '';
}
