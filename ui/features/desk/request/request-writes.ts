/**
 * The writes the request page makes. Status moves carry the status the page
 * saw, so the backend can refuse a stale one; clock writes live in
 * shared/data/clock-writes.
 */
import { model, mutation, parseJsonResult } from '../../../shared/data/client';
import type { ComposedLetter } from '../../../domain/letter-composer';
import type { CreateAppealInput } from '../../../domain/generated/schema-types';
import { callMutation, checked } from '../../../shared/data/backend-call';
import type { NewFee } from './fee-form';
import type { PrepaymentStep } from './fee-rows';
import { ADVANCE_MOVE } from './work-orders-panel';

export async function setLegalHold(requestId: string, hold: boolean): Promise<void> {
  await callMutation('setRequestLegalHold', { requestId, hold }, 'legal hold failed');
}

/** Claims the request (the caller's own id) or hands it on to another officer. */
export async function assignRequest(requestId: string, assigneeUserId: string): Promise<void> {
  await callMutation('assignRequest', { requestId, assigneeUserId }, 'assign failed');
}

export async function advanceToAssembling(requestId: string): Promise<void> {
  await callMutation('moveRequestStatus', { requestId, ...ADVANCE_MOVE }, 'advance failed');
}

/** Creates the Appeal record, then flags the request as appealed. */
export async function createAppeal(requestId: string, appeal: CreateAppealInput): Promise<void> {
  checked(await model('Appeal').create(appeal), 'appeal create failed');
  checked(await model('Request').update({ id: requestId, appealed: true }), 'flag failed');
}

export async function createFee(tenantId: string, requestId: string, fee: NewFee): Promise<void> {
  checked(await model('Fee').create({ tenantId, requestId, ...fee }), 'fee create failed');
}

export async function updateFee(
  feeId: string,
  change: PrepaymentStep['fee'] | { status: 'waived' },
  fallback: string,
): Promise<void> {
  checked(await model('Fee').update({ id: feeId, ...change }), fallback);
}

export interface LetterAnswer {
  state?: string | null;
  detail?: string | null;
}

/** Sends (and records) a composed letter; all error messages are joined. */
export async function sendLetter(
  letter: ComposedLetter,
  recipientEmail: string,
  recipientName: string,
  requestId: string,
): Promise<LetterAnswer> {
  const answer = await mutation('sendLetter')({
    kind: letter.kind,
    subject: letter.subject,
    body: letter.body,
    channel: 'email',
    recipientEmail,
    recipientName,
    requestId,
  });
  if (answer.errors && answer.errors.length > 0) {
    throw new Error(
      answer.errors
        .map((e) => (typeof e.message === 'string' ? e.message : ''))
        .filter((m) => m !== '')
        .join('; ') || 'send failed',
    );
  }
  if (answer.data === null || answer.data === undefined || answer.data === '')
    throw new Error('sendLetter returned no result');
  const doc = parseJsonResult(answer.data);
  return {
    state: typeof doc.state === 'string' ? doc.state : null,
    detail: typeof doc.detail === 'string' ? doc.detail : null,
  };
}
