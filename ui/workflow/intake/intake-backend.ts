/**
 * The backend calls intake makes: the request number, the requester link,
 * creating the request (plain or from a confirmed draft), attaching the
 * dropped file, the campaign look-up, text recognition and the AI draft.
 */
import { model, parseJsonResult } from '../../domain/backend/client';
import { listAll } from '../../domain/backend/list-all';
import { uploadFile } from '../../domain/backend/upload';
import { callMutation, checked, recordId } from '../shared/backend-call';
import type { CampaignCandidate } from './campaign-hint';
import { displayIdFromAllocation, displayIdYear } from './display-id';
import { cutImportedText } from './dropped-file';
import type { DraftArtifact } from './intake-draft';
import type { NewRequestFields } from './request-fields';
import { requesterKey, requesterLinkPlan } from './requester-link';

/** "REQ-<year>-<nnnn>" for a request received on `receivedDate`. */
export async function allocateRequestNumber(receivedDate: string): Promise<string> {
  const year = displayIdYear(receivedDate);
  const data = await callMutation('allocateDisplayId', { year }, 'id allocation failed');
  const result = displayIdFromAllocation(year, data);
  if (!result.ok) throw new Error(result.error);
  return result.displayId;
}

/**
 * Links the requester's profile by e-mail (updating or creating it) and
 * returns its id. Without an e-mail nothing is touched; a failure is only
 * logged, and the request is then saved without a link.
 */
export async function linkRequester(args: {
  email: string;
  name: string;
  requesterType: string;
  tenantId: string;
  arrivalAt: string;
}): Promise<string | undefined> {
  const email = requesterKey(args.email);
  if (email === '') return undefined;
  try {
    const found = await listAll((o) =>
      model('Requester').list({
        ...o,
        filter: { and: [{ tenantId: { eq: args.tenantId } }, { email: { eq: email } }] },
        selectionSet: ['id', 'requestCount', 'lastRequestAt'],
      }),
    );
    const plan = requesterLinkPlan({ ...args, existing: found[0] });
    if (plan.kind === 'update') {
      checked(await model('Requester').update(plan.input), 'requester update failed');
      return plan.input.id;
    }
    if (plan.kind === 'create') return recordId(checked(await model('Requester').create(plan.input), 'requester create failed'));
    return undefined;
  } catch (error) {
    console.warn('[intake] requester link skipped', error);
    return undefined;
  }
}

export interface LoadedDraft {
  id: string;
  modified: boolean;
}

/** Creates the request, through the draft confirmation when a draft is loaded; returns its id. */
export async function createRequest(fields: NewRequestFields, draft: LoadedDraft | null): Promise<string | undefined> {
  const data = draft
    ? await callMutation('confirmIntakeDraft', { draftId: draft.id, modifiedBeforeConfirm: draft.modified, ...fields }, 'create failed')
    : await callMutation('submitRequest', { ...fields }, 'create failed');
  return recordId(data);
}

/** Uploads the dropped file to the new request (no department branch). */
export async function attachOriginal(requestId: string, file: File): Promise<void> {
  await uploadFile({
    requestId,
    name: file.name,
    contentType: file.type || null,
    size: file.size,
    channel: 'email',
    bytes: file,
  });
}

/** Every request, with what the near-identical check reads. */
export function loadCampaignCandidates(): Promise<CampaignCandidate[]> {
  return listAll((o) =>
    model('Request').list({
      ...o,
      selectionSet: ['id', 'displayId', 'sourceText', 'arrivalAt', 'campaignGroupId', 'campaignRole'],
    }),
  );
}

/**
 * Text recognition of a scanned PDF: a signed upload address, the PUT of the
 * file, then the recognition itself. Returns the text, cut to the limit.
 */
export async function recognizeText(file: Blob): Promise<string> {
  const signed = parseJsonResult(await callMutation('getIntakeOcrUploadUrl', { op: 'sign', size: file.size }, 'OCR upload URL failed'));
  const { url, token, contentType } = signed;
  if (typeof url !== 'string' || url === '' || typeof token !== 'string' || token === '') throw new Error('no OCR upload URL issued');
  const put = await fetch(url, {
    method: 'PUT',
    headers: { 'Content-Type': typeof contentType === 'string' && contentType !== '' ? contentType : 'application/pdf' },
    body: file,
  });
  if (!put.ok) throw new Error(`OCR upload failed: HTTP ${put.status}`);
  const result = parseJsonResult(await callMutation('ocrIntakeArtifact', { op: 'ocr', token }, 'OCR failed'));
  return typeof result.text === 'string' ? cutImportedText(result.text) : '';
}

/** The extraction draft for a file's text, or null when the backend skipped it. */
export async function extractDraft(text: string, artifact: DraftArtifact): Promise<{ id: string; extractionJson: unknown } | null> {
  const doc = parseJsonResult(
    await callMutation('extractIntakeDraft', { artifactText: text, artifactJson: JSON.stringify(artifact), kind: 'intake-draft' }, 'intake draft failed'),
  );
  if (doc.skipped === true || typeof doc.id !== 'string' || doc.id === '') return null;
  return { id: doc.id, extractionJson: doc.extractionJson };
}

/** Tells the backend a loaded draft was thrown away. */
export async function dismissDraft(draftId: string): Promise<void> {
  await callMutation('dismissIntakeDraft', { draftId }, 'dismiss failed');
}
