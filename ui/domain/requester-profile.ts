/**
 * A requester profile's derived parts: its past requests, other profiles that share its e-mail
 * or phone (shown, never merged), and whether the stored request counter still agrees.
 */
import { instantDate } from './time-zone';
import type { Request, Requester } from './records';

export type PastRequestSource = Pick<
  Request,
  | 'id'
  | 'displayId'
  | 'status'
  | 'arrivalAt'
  | 'initialResponseDue'
  | 'substantiveResponseDue'
  | 'sourceText'
>;

export const PAST_REQUEST_FIELDS = [
  'id',
  'displayId',
  'status',
  'arrivalAt',
  'initialResponseDue',
  'substantiveResponseDue',
  'sourceText',
] as const;

export interface PastRequestRow {
  id: string;
  displayId: string;
  status: string;
  arrivalAt: string;
  arrivalDate: string;
  /** Final response due, else first reply due; empty when neither. */
  nextDeadline: string;
  sourceText: string;
}

/** The rows of "Past requests", newest arrival first. */
export function pastRequestRows(
  requests: readonly PastRequestSource[],
  timeZone: string,
): PastRequestRow[] {
  return requests
    .map((r) => {
      let arrivalDate = '';
      try {
        arrivalDate = r.arrivalAt ? instantDate(r.arrivalAt, timeZone) : '';
      } catch {
        arrivalDate = '';
      }
      return {
        id: r.id,
        displayId: r.displayId ?? r.id,
        status: r.status ?? '',
        arrivalAt: r.arrivalAt ?? '',
        arrivalDate,
        nextDeadline: r.substantiveResponseDue || r.initialResponseDue || '',
        sourceText: r.sourceText ?? '',
      };
    })
    .sort((a, b) => (a.arrivalAt < b.arrivalAt ? 1 : a.arrivalAt > b.arrivalAt ? -1 : 0));
}

export type ContactFields = Pick<Requester, 'id' | 'email' | 'phone'>;

/** Fewer digits than this cannot tell two people apart. */
const MIN_PHONE_DIGITS = 7;

/** Trimmed and lower-cased; empty when there is none. */
export function normalEmail(email: string | null | undefined): string {
  return (email ?? '').trim().toLowerCase();
}

/** Digits only; empty when fewer than seven remain. */
export function normalPhone(phone: string | null | undefined): string {
  const digits = (phone ?? '').replace(/\D/g, '');
  return digits.length >= MIN_PHONE_DIGITS ? digits : '';
}

/** Whether the profile has anything to look for duplicates by. */
export function hasContactToMatch(profile: ContactFields): boolean {
  return normalEmail(profile.email) !== '' || normalPhone(profile.phone) !== '';
}

export type MatchedOn = 'email' | 'phone' | 'both';

export interface PossibleDuplicate {
  id: string;
  displayName: string;
  matchedOn: MatchedOn;
}

/** Other profiles sharing the e-mail or a usable phone, in the order listed. */
export function possibleDuplicates(
  profile: ContactFields,
  others: readonly (ContactFields & Pick<Requester, 'displayName'>)[],
): PossibleDuplicate[] {
  const email = normalEmail(profile.email);
  const phone = normalPhone(profile.phone);
  if (!email && !phone) return [];
  const out: PossibleDuplicate[] = [];
  for (const other of others) {
    if (other.id === profile.id) continue;
    const byEmail = email !== '' && normalEmail(other.email) === email;
    const byPhone = phone !== '' && normalPhone(other.phone) === phone;
    if (!byEmail && !byPhone) continue;
    out.push({
      id: other.id,
      displayName: other.displayName || other.id,
      matchedOn: byEmail && byPhone ? 'both' : byEmail ? 'email' : 'phone',
    });
  }
  return out;
}

export const MATCHED_ON_WORDS: Readonly<Record<MatchedOn, string>> = {
  email: ' — same email',
  phone: ' — same phone',
  both: ' — same email & phone',
};

export interface CounterCheck {
  actual: number;
  stored: number | null;
  stale: boolean;
}

export function counterCheck(
  requestCount: number | null | undefined,
  linked: number,
): CounterCheck {
  const stored = typeof requestCount === 'number' ? requestCount : null;
  return { actual: linked, stored, stale: stored !== null && stored !== linked };
}

/** The note under "Past requests" when the stored counter disagrees; null when it agrees. */
export function staleCounterNote(check: CounterCheck): string | null {
  if (!check.stale) return null;
  const linked = check.actual === 1 ? '1 request is' : `${check.actual} requests are`;
  return `Stored counter reads ${check.stored}, but ${linked} linked here — the list above is authoritative; the stored count may be stale.`;
}
