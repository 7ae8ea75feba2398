/**
 * The backend calls intake makes: the request number, creating the request
 * (plain or from a confirmed draft) with everything that goes with it,
 * uploading the dropped file's bytes, text recognition and the AI draft.
 */
import { model, parseJsonResult } from '../../../shared/data/client';
import { listAll } from '../../../shared/data/list-all';
import { uploadToNode, xhrPut, type PutBytes } from '../../../shared/data/upload';
import { callMutation, recordId } from '../../../shared/data/backend-call';
import { displayIdFromAllocation, displayIdYear } from './display-id';
import { cutImportedText } from './dropped-file';
import type { DraftArtifact } from './intake-draft';
import type { NewRequestFields } from './request-fields';

/** "REQ-<year>-<nnnn>" for a request received on `receivedDate`. */
export async function allocateRequestNumber(receivedDate: string): Promise<string> {
  const year = displayIdYear(receivedDate);
  const data = await callMutation('allocateDisplayId', { year }, 'id allocation failed');
  const result = displayIdFromAllocation(year, data);
  if (!result.ok) throw new Error(result.error);
  return result.displayId;
}

export interface LoadedDraft {
  id: string;
  modified: boolean;
}

/**
 * Creates the request with its requester link, clock and file nodes in one
 * call, through the draft confirmation when a draft is loaded; returns its id.
 */
export async function createRequest(
  fields: NewRequestFields,
  draft: LoadedDraft | null,
): Promise<string | undefined> {
  const data = draft
    ? await callMutation(
        'confirmIntakeDraft',
        { draftId: draft.id, modifiedBeforeConfirm: draft.modified, ...fields },
        'create failed',
      )
    : await callMutation('submitRequest', { ...fields }, 'create failed');
  return recordId(data);
}

/**
 * Uploads the kept file's bytes to the node the backend created with the new
 * request (same name, no department branch). A failed upload discards the node.
 */
export async function uploadKeptFile(requestId: string, file: File): Promise<void> {
  const nodes = await listAll((o) =>
    model('FileNode').list({
      ...o,
      filter: { requestId: { eq: requestId } },
      selectionSet: ['id', 'state', 'name', 'workOrderId'] as const,
    }),
  );
  const node = nodes.find((n) => n.name === file.name && !n.workOrderId);
  if (!node) throw new Error('file node missing from response');
  await uploadToNode(
    { id: node.id, state: node.state || 'internal_pending_review' },
    { contentType: file.type || null, bytes: file },
  );
}

/**
 * Text recognition of a scanned PDF: a signed upload address, the PUT of the
 * file (the same signed-address PUT as every upload), then the recognition itself. Returns the text, cut to the limit.
 */
export async function recognizeText(file: Blob, put: PutBytes = xhrPut): Promise<string> {
  const signed = parseJsonResult(
    await callMutation(
      'getIntakeOcrUploadUrl',
      { op: 'sign', size: file.size },
      'OCR upload URL failed',
    ),
  );
  const { url, token, contentType } = signed;
  if (typeof url !== 'string' || url === '' || typeof token !== 'string' || token === '')
    throw new Error('no OCR upload URL issued');
  await put(url, file, {
    contentType:
      typeof contentType === 'string' && contentType !== '' ? contentType : 'application/pdf',
  });
  const result = parseJsonResult(
    await callMutation('ocrIntakeArtifact', { op: 'ocr', token }, 'OCR failed'),
  );
  return typeof result.text === 'string' ? cutImportedText(result.text) : '';
}

/** The extraction draft for a file's text, or null when the backend skipped it. */
export async function extractDraft(
  text: string,
  artifact: DraftArtifact,
): Promise<{ id: string; extractionJson: unknown } | null> {
  const doc = parseJsonResult(
    await callMutation(
      'extractIntakeDraft',
      { artifactText: text, artifactJson: JSON.stringify(artifact), kind: 'intake-draft' },
      'intake draft failed',
    ),
  );
  if (doc.skipped === true || typeof doc.id !== 'string' || doc.id === '') return null;
  return { id: doc.id, extractionJson: doc.extractionJson };
}

/** Tells the backend a loaded draft was thrown away. */
export async function dismissDraft(draftId: string): Promise<void> {
  await callMutation('dismissIntakeDraft', { draftId }, 'dismiss failed');
}
