/**
 * The appeals screen's pure parts: which appeals are open, which files a
 * won appeal sends back to review, the state-copy e-mail, the decision's
 * clock event, and the texts.
 */
import { readClockEvents, type ClockEvent } from '../../domain/clock-types';

export interface BoardAppeal {
  id: string;
  requestId: string;
  contested?: string | null;
  receivedAt?: string | null;
  status?: string | null;
  appellant?: string | null;
  basisText?: string | null;
  determinationKind?: string | null;
  determinationReason?: string | null;
  determinedAt?: string | null;
  coogAppealSentAt?: string | null;
  coogDeterminationSentAt?: string | null;
}

export interface BoardFile {
  id: string;
  requestId?: string | null;
  name?: string | null;
  state?: string | null;
  exemptions?: readonly (string | null)[] | null;
  decidedBy?: string | null;
  reopenedByAppealId?: string | null;
}

export const CONTESTED_LABELS: Readonly<Record<string, string>> = {
  denial: 'Denial',
  fees: 'Fees',
  adequacy_of_search: 'Adequacy of search',
  format: 'Format',
};
export const APPEAL_STATUS_LABELS: Readonly<Record<string, string>> = {
  received: 'Received',
  determined: 'Decided',
  remanded: 'Sent back for another look',
};
export const DETERMINATION_LABELS: Readonly<Record<string, string>> = {
  affirmed: 'Denial kept',
  reversed: 'Overturned — records released',
  partial: 'Some records released',
};
export function label(labels: Readonly<Record<string, string>>, value?: string | null): string {
  if (!value) return '—';
  return labels[value] ?? value;
}

/** Open appeals (not determined) oldest first; decided ones newest first. */
export function splitAppeals<T extends BoardAppeal>(
  appeals: readonly T[],
): { open: T[]; decided: T[] } {
  const open = appeals
    .filter((a) => a.status !== 'determined')
    .sort((a, b) => (a.receivedAt ?? '').localeCompare(b.receivedAt ?? ''));
  const decided = appeals
    .filter((a) => a.status === 'determined')
    .sort((a, b) => (b.determinedAt ?? '').localeCompare(a.determinedAt ?? ''));
  return { open, decided };
}

const REOPENABLE = new Set(['cleared', 'redacted', 'withheld', 'locked_internal']);

/**
 * The files a `reversed` or `partial` decision sends back to review: decided
 * files of the request this appeal has not reopened yet. None otherwise.
 */
export function filesToRequeue<T extends BoardFile>(
  appeal: BoardAppeal,
  kind: string,
  files: readonly T[],
): T[] {
  if (kind !== 'reversed' && kind !== 'partial') return [];
  return files.filter(
    (f) =>
      f.requestId === appeal.requestId &&
      REOPENABLE.has(f.state ?? '') &&
      f.reopenedByAppealId !== appeal.id,
  );
}

/** "<n> file(s) could not be reopened…" after a decision with failed requeues. */
export function requeueFailureText(failed: number): string {
  const noun = failed === 1 ? 'file' : 'files';
  const pronoun = failed === 1 ? 'it' : 'them';
  return `Decision recorded. ${failed} ${noun} could not be reopened for re-review automatically — reload and try the decision's "open the request" link, or reopen ${pronoun} from the request.`;
}

/** "<n> file(s) were reopened…" for a decided card. */
export function reopenedText(names: readonly string[]): string {
  const one = names.length === 1;
  return `${names.length} ${one ? 'file was' : 'files were'} reopened for re-review: ${names.join(', ')}. Re-decide ${one ? 'it' : 'them'}, then assemble the corrected release.`;
}

/** The mail link for the state copy of an appeal or its decision. */
export function stateCopyMailto(
  committeeEmail: string,
  which: 'appeal' | 'determination',
  displayId: string,
  appeal: BoardAppeal,
): string {
  const subject = `FOIL §89(4)(a) ${which} copy — ${displayId}`;
  const lines = [
    'To the Committee on Open Government:',
    '',
    `Pursuant to POL §89(4)(a), enclosed is a copy of the ${which === 'appeal' ? 'appeal' : 'appeal determination'} in the matter below.`,
    '',
    `Request: ${displayId}`,
    `Appeal received: ${appeal.receivedAt ?? ''}`,
    `Contests: ${label(CONTESTED_LABELS, appeal.contested)}`,
  ];
  if (which === 'determination') {
    lines.push(`Determination: ${appeal.determinationKind ?? ''} (${appeal.determinedAt ?? ''})`);
  }
  lines.push('', '[attach the document before sending]');
  return `mailto:${committeeEmail}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(lines.join('\n'))}`;
}

/** The Committee's published address, offered until the agency sets its own. */
export const DEFAULT_STATE_COPY_EMAIL = 'coog@dos.ny.gov';

/** Where the state copies go: the agency's own setting, else the published address. */
export function stateCopyAddress(tenant: { stateCopyEmail?: string | null } | null): string {
  const own = tenant?.stateCopyEmail?.trim();
  return own || DEFAULT_STATE_COPY_EMAIL;
}

/**
 * The appeal-determined clock event a decision appends, or undefined when one
 * with that date is already recorded (deciding twice on one day adds one event).
 * Only a determination's own date counts: an appeal received that day, or a
 * determination on another day, does not.
 */
export function appealDeterminedEvent(
  storedEvents: unknown,
  date: string,
  determinationKind: string,
): ClockEvent | undefined {
  const recorded = readClockEvents(storedEvents).some(
    (e) => e.type === 'appeal-determined' && e.date === date,
  );
  return recorded ? undefined : { type: 'appeal-determined', date, determinationKind };
}
