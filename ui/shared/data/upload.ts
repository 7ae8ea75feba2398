/**
 * Uploading a file's bytes: create the file node, ask for a presigned
 * address, PUT the bytes with their SHA-256 checksum; on a failure after the
 * node exists, discard the node and report the original error.
 */
import { mutation, parseJsonResult, type Answer, type MutationArgs } from './client';
import { throwOnErrors } from './errors';

export interface UploadProgress {
  loaded: number;
  total: number | null;
}

export type UploadBody = Blob | ArrayBuffer | Uint8Array;

export interface PutOptions {
  contentType?: string | null;
  checksumSha256?: string | null;
  onProgress?: (p: UploadProgress) => void;
  signal?: AbortSignal;
}

export type PutBytes = (url: string, body: UploadBody, options: PutOptions) => Promise<void>;

export interface UploadOps {
  createFileNode(args: MutationArgs<'createFileNode'>): Promise<Answer<unknown>>;
  getFileUploadUrl(args: MutationArgs<'getFileUploadUrl'>): Promise<Answer<unknown>>;
  transitionFileNode(args: MutationArgs<'transitionFileNode'>): Promise<Answer<unknown>>;
  put: PutBytes;
}

export interface FileUpload {
  requestId: string;
  workOrderId?: string | null;
  name: string;
  contentType?: string | null;
  size: number;
  /** Lower-case hex SHA-256, when already known. */
  contentHash?: string | null;
  channel?: string | null;
  bytes: UploadBody;
  onProgress?: (p: UploadProgress) => void;
  signal?: AbortSignal;
}

export interface UploadedFile {
  id: string;
  state: string;
}

function toBlobPart(body: UploadBody): BlobPart {
  return body instanceof Uint8Array ? new Uint8Array(body) : body;
}

/** PUT with progress through XMLHttpRequest (fetch cannot report upload progress). */
export const xhrPut: PutBytes = (url, body, { contentType, checksumSha256, onProgress, signal }) =>
  new Promise<void>((resolve, reject) => {
    if (signal?.aborted) {
      reject(new Error('upload was cancelled'));
      return;
    }
    const xhr = new XMLHttpRequest();
    xhr.open('PUT', url);
    if (contentType) xhr.setRequestHeader('Content-Type', contentType);
    if (checksumSha256) xhr.setRequestHeader('x-amz-checksum-sha256', checksumSha256);
    xhr.upload.onprogress = (e) =>
      onProgress?.({ loaded: e.loaded, total: e.lengthComputable ? e.total : null });
    xhr.onload = () =>
      xhr.status >= 200 && xhr.status < 300
        ? resolve()
        : reject(new Error(`upload failed: HTTP ${xhr.status}`));
    xhr.onerror = () => reject(new Error('upload failed: network error'));
    xhr.onabort = () => reject(new Error('upload was cancelled'));
    signal?.addEventListener('abort', () => xhr.abort(), { once: true });
    xhr.send(new Blob([toBlobPart(body)]));
  });

export const defaultUploadOps = (): UploadOps => ({
  createFileNode: (args) => mutation('createFileNode')(args),
  getFileUploadUrl: (args) => mutation('getFileUploadUrl')(args),
  transitionFileNode: (args) => mutation('transitionFileNode')(args),
  put: xhrPut,
});

function nodeOf(data: unknown): UploadedFile | null {
  let doc: unknown = data;
  if (typeof data === 'string') {
    try {
      doc = JSON.parse(data);
    } catch {
      return null;
    }
  }
  if (typeof doc !== 'object' || doc === null) return null;
  const { id, state } = doc as { id?: unknown; state?: unknown };
  if (typeof id !== 'string' || id === '') return null;
  return {
    id,
    state: typeof state === 'string' && state !== '' ? state : 'internal_pending_review',
  };
}

export async function uploadFile(
  file: FileUpload,
  ops: UploadOps = defaultUploadOps(),
): Promise<UploadedFile> {
  const created = await ops.createFileNode({
    requestId: file.requestId,
    workOrderId: file.workOrderId ?? undefined,
    name: file.name,
    contentType: file.contentType ?? undefined,
    size: file.size,
    contentHash: file.contentHash ?? undefined,
    channel: file.channel ?? undefined,
  });
  throwOnErrors(created.errors, 'create failed');
  const node = nodeOf(created.data);
  if (!node) throw new Error('file node missing from response');
  return uploadToNode(node, file, ops);
}

/** The bytes of a file whose node already exists, and what to send with them. */
export type NodeUpload = Pick<FileUpload, 'contentType' | 'bytes' | 'onProgress' | 'signal'>;

/**
 * The upload steps after the node exists (its node may also have been created
 * by another operation, such as intake): ask for a presigned address and PUT
 * the bytes; on any failure discard the node and report the original error.
 */
export async function uploadToNode(
  node: UploadedFile,
  file: NodeUpload,
  ops: Pick<UploadOps, 'getFileUploadUrl' | 'transitionFileNode' | 'put'> = defaultUploadOps(),
): Promise<UploadedFile> {
  try {
    const issued = await ops.getFileUploadUrl({ fileNodeId: node.id });
    throwOnErrors(issued.errors, 'upload URL failed');
    const doc = parseJsonResult(issued.data);
    const url = typeof doc.url === 'string' ? doc.url : '';
    if (!url) throw new Error('no upload URL issued');
    const checksum =
      typeof doc.checksumSha256 === 'string' && doc.checksumSha256 ? doc.checksumSha256 : null;
    await ops.put(url, file.bytes, {
      contentType: file.contentType ?? null,
      checksumSha256: checksum,
      onProgress: file.onProgress,
      signal: file.signal,
    });
    return node;
  } catch (error) {
    try {
      await ops.transitionFileNode({ fileId: node.id, expectedState: node.state, to: 'discarded' });
    } catch {
      // the original error is what the user needs to see
    }
    throw error;
  }
}

/** Lower-case hexadecimal SHA-256 of some bytes. */
export async function sha256Hex(bytes: ArrayBuffer | Uint8Array): Promise<string> {
  const view = bytes instanceof Uint8Array ? new Uint8Array(bytes) : new Uint8Array(bytes);
  const digest = await crypto.subtle.digest('SHA-256', view);
  return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

/** Bytes of a standard Base64 text. */
export function base64ToBytes(base64: string): Uint8Array {
  const binary = atob(base64);
  const out = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) out[i] = binary.charCodeAt(i);
  return out;
}
