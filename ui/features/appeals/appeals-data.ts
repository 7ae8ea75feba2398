/** What the appeals screen reads and writes. */
import { listAll } from '../../shared/data/list-all';
import { model, mutation } from '../../shared/data/client';
import type { BoardAppeal, BoardFile } from './appeal-board';

export interface BoardRequest {
  id: string;
  displayId?: string | null;
  requesterName?: string | null;
  sourceText?: string | null;
  arrivalAt?: string | null;
  clockStateJson?: unknown;
  clockEventsJson?: unknown;
  clockVersion?: number | null;
}

export interface BoardLink {
  id: string;
  appealId?: string | null;
  email?: string | null;
  status?: string | null;
}

export interface AppealsData {
  appeals: BoardAppeal[];
  requests: BoardRequest[];
  files: BoardFile[];
  links: BoardLink[];
}

export async function loadAppeals(): Promise<AppealsData> {
  const [appeals, requests, files, links] = await Promise.all([
    listAll((o) => model('Appeal').list(o)),
    listAll((o) =>
      model('Request').list({
        ...o,
        selectionSet: [
          'id',
          'displayId',
          'requesterName',
          'sourceText',
          'arrivalAt',
          'clockStateJson',
          'clockEventsJson',
          'clockVersion',
        ],
      }),
    ),
    listAll((o) =>
      model('FileNode').list({
        ...o,
        selectionSet: [
          'id',
          'requestId',
          'name',
          'state',
          'exemptions',
          'decidedBy',
          'reopenedByAppealId',
        ],
      }),
    ),
    listAll((o) =>
      model('MagicLinkSession').list({ ...o, selectionSet: ['id', 'appealId', 'email', 'status'] }),
    ),
  ]);
  return {
    appeals,
    requests,
    files,
    links: links.filter((l) => l.status === 'issued' || l.status === 'bound'),
  };
}

function fail(errors: readonly { message?: unknown }[] | null | undefined, fallback: string) {
  const first = errors?.[0];
  if (first)
    throw new Error(typeof first.message === 'string' && first.message ? first.message : fallback);
}

export async function updateAppeal(
  input: Parameters<ReturnType<typeof model<'Appeal'>>['update']>[0],
) {
  const answer = await model('Appeal').update(input);
  fail(answer.errors, 'appeal update failed');
}

export async function requeueFile(appealId: string, fileId: string) {
  fail((await mutation('requeueOnAppeal')({ appealId, fileId })).errors, 'requeue failed');
}

export async function revokeGuestLink(sessionId: string) {
  fail((await mutation('revokeMagicLink')({ op: 'revoke', sessionId })).errors, 'revoke failed');
}

export async function inviteGuest(appealId: string, email: string) {
  fail(
    (await mutation('issueMagicLink')({ appealId, email: email.trim() })).errors,
    'invite failed',
  );
}

/** Sets the agency's state copy address; blank goes back to the published one. */
export async function setStateCopyAddress(email: string) {
  fail((await mutation('setStateCopyAddress')({ email: email.trim() })).errors, 'setting failed');
}
