/** Rows of the watched-folder panel and the rules that move them. */

export type RowStatus =
  'detected' | 'ready' | 'duplicate' | 'uploading' | 'done' | 'failed' | 'skipped';

export interface DetectedFile {
  id: string;
  path: string;
  name: string;
  status: RowStatus;
  contentHash?: string;
  targetWorkOrderId?: string;
  note?: string;
}

export interface UploadTarget {
  workOrderId: string;
  requestId: string;
  requestLabel: string;
  requestSubtitle?: string;
}

export const ALREADY_UPLOADED_NOTE =
  'Already uploaded — this file\u2019s contents are already in custody.';
export const BATCH_DUPLICATE_NOTE = 'Duplicate of another detected file in this batch.';
export const UPLOAD_FAILED_NOTE = 'Upload failed — try again from the responder screen.';
export const FOLDER_REFUSED = "That folder couldn't be watched. Pick another.";

const FINISHED: readonly RowStatus[] = ['done', 'failed', 'duplicate', 'skipped'];

export const isFinished = (row: DetectedFile): boolean => FINISHED.includes(row.status);
export const pendingCount = (rows: readonly DetectedFile[]): number =>
  rows.filter((r) => r.status === 'detected' || r.status === 'ready').length;
export const isUploadable = (row: DetectedFile): boolean =>
  row.status === 'ready' && Boolean(row.targetWorkOrderId);

/** Appends a row for a newly announced path; an existing path changes nothing. */
export function addDetected(
  rows: readonly DetectedFile[],
  path: string,
  name: string,
): { rows: DetectedFile[]; added: boolean } {
  if (rows.some((r) => r.id === path)) return { rows: [...rows], added: false };
  return { rows: [...rows, { id: path, path, name, status: 'detected' }], added: true };
}

/** The row's status after its hash is known (or not). */
export function checkedRow(
  row: DetectedFile,
  hash: string | null,
  known: ReadonlySet<string>,
  rows: readonly DetectedFile[],
): DetectedFile {
  if (!hash) return { ...row, status: 'ready', contentHash: undefined };
  if (known.has(hash))
    return { ...row, status: 'duplicate', contentHash: hash, note: ALREADY_UPLOADED_NOTE };
  const twin = rows.some(
    (r) =>
      r.id !== row.id &&
      r.contentHash === hash &&
      (r.status === 'ready' || r.status === 'uploading' || r.status === 'done'),
  );
  if (twin) return { ...row, status: 'duplicate', contentHash: hash, note: BATCH_DUPLICATE_NOTE };
  return { ...row, status: 'ready', contentHash: hash };
}

interface TargetWorkOrder {
  id: string;
  requestId: string;
  status?: string | null;
}

interface TargetRequest {
  id: string;
  displayId?: string | null;
  sourceText?: string | null;
  requesterName?: string | null;
}

/** One target per work order in progress, sorted by request label. */
export function buildTargets(
  workOrders: readonly TargetWorkOrder[],
  requests: readonly TargetRequest[],
): UploadTarget[] {
  const byId = new Map(requests.map((r) => [r.id, r]));
  return workOrders
    .filter((w) => w.status === 'in_progress')
    .map((w) => {
      const request = byId.get(w.requestId);
      const subtitle = request?.sourceText || request?.requesterName || undefined;
      const target: UploadTarget = {
        workOrderId: w.id,
        requestId: w.requestId,
        requestLabel: request ? (request.displayId ?? request.id) : w.requestId,
      };
      if (subtitle) target.requestSubtitle = subtitle;
      return target;
    })
    .sort((a, b) => a.requestLabel.localeCompare(b.requestLabel));
}

/** The picker's answer as a path: a text, or an array whose first element is a text. */
export function pickedPath(answer: unknown): string | null {
  if (typeof answer === 'string' && answer !== '') return answer;
  if (Array.isArray(answer) && typeof answer[0] === 'string' && answer[0] !== '') return answer[0];
  return null;
}

/** Error objects show their message; host refusals (plain texts) show the fallback. */
export function messageOr(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
