/**
 * The backend side of blacking out: fetching the original's bytes, and
 * saving a copy. A save names the copy (bound to its SHA-256), uploads the
 * bytes, then asks again so the server checks what arrived and only then
 * pairs it with the original. A refused copy comes back with the server's
 * reason, and the original stays as it was.
 */
import {
  mutation,
  parseJsonResult,
  type Answer,
  type MutationArgs,
} from '../../../shared/data/client';
import { firstErrorMessage, throwOnErrors, UserFacingError } from '../../../shared/data/errors';
import { xhrPut, type PutBytes } from '../../../shared/data/upload';

export interface RedactionOps {
  getRedactionSourceUrl(args: MutationArgs<'getRedactionSourceUrl'>): Promise<Answer<unknown>>;
  createRedactedArtifact(args: MutationArgs<'createRedactedArtifact'>): Promise<Answer<unknown>>;
  getFileUploadUrl(args: MutationArgs<'getFileUploadUrl'>): Promise<Answer<unknown>>;
  put: PutBytes;
  fetchBytes(
    url: string,
  ): Promise<{ ok: boolean; status: number; bytes: () => Promise<ArrayBuffer> }>;
}

export const defaultRedactionOps = (): RedactionOps => ({
  getRedactionSourceUrl: (args) => mutation('getRedactionSourceUrl')(args),
  createRedactedArtifact: (args) => mutation('createRedactedArtifact')(args),
  getFileUploadUrl: (args) => mutation('getFileUploadUrl')(args),
  put: xhrPut,
  fetchBytes: async (url) => {
    const response = await fetch(url);
    return { ok: response.ok, status: response.status, bytes: () => response.arrayBuffer() };
  },
});

export interface RedactionSource {
  bytes: Uint8Array;
  contentType: string;
}

export async function fetchRedactionSource(
  fileNodeId: string,
  ops: RedactionOps = defaultRedactionOps(),
): Promise<RedactionSource> {
  const answer = await ops.getRedactionSourceUrl({ fileNodeId });
  throwOnErrors(answer.errors, 'redaction source failed');
  if (answer.data === null || answer.data === undefined || answer.data === '') {
    throw new Error('no redaction-source URL returned');
  }
  const doc = parseJsonResult(answer.data);
  if (typeof doc.url !== 'string' || doc.url === '')
    throw new Error('redaction-source response missing url');
  const response = await ops.fetchBytes(doc.url);
  if (!response.ok) throw new Error(`failed to fetch redaction source: HTTP ${response.status}`);
  const contentType =
    typeof doc.contentType === 'string' && doc.contentType !== ''
      ? doc.contentType
      : 'application/pdf';
  return { bytes: new Uint8Array(await response.bytes()), contentType };
}

/** Lower-case hexadecimal SHA-256. */
export async function sha256Hex(bytes: Uint8Array): Promise<string> {
  const digest = await crypto.subtle.digest('SHA-256', new Uint8Array(bytes));
  return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

export interface RedactedCopy {
  originalId: string;
  bytes: Uint8Array;
  name: string;
  /** The server accepts a PDF of page pictures or a PNG. */
  contentType: string;
  disposition: Record<string, unknown>;
}

function recordOf(data: unknown): { id: string; state: string } | null {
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
  return { id, state: typeof state === 'string' ? state : '' };
}

/** Saves the copy; answers its file id once the server has checked and paired it. */
export async function saveRedactedCopy(
  copy: RedactedCopy,
  ops: RedactionOps = defaultRedactionOps(),
): Promise<string> {
  const contentHash = await sha256Hex(copy.bytes);
  const args: MutationArgs<'createRedactedArtifact'> = {
    originalId: copy.originalId,
    contentHash,
    size: copy.bytes.length,
    name: copy.name,
    contentType: copy.contentType,
    metadataDispositionJson: JSON.stringify({ ...copy.disposition }),
  };
  const created = await ops.createRedactedArtifact(args);
  throwOnErrors(created.errors, 'createRedactedArtifact failed');
  const node = recordOf(created.data);
  if (!node) throw new Error('redacted artifact id missing from response');
  if (node.state === 'redacted') return node.id;

  const grant = await ops.getFileUploadUrl({ fileNodeId: node.id });
  throwOnErrors(grant.errors, 'upload URL failed');
  const doc = parseJsonResult(grant.data);
  if (typeof doc.url !== 'string' || doc.url === '') {
    throw new Error('no upload URL issued for the redacted artifact');
  }
  try {
    await ops.put(doc.url, copy.bytes, {
      contentType: copy.contentType,
      checksumSha256: typeof doc.checksumSha256 === 'string' ? doc.checksumSha256 : null,
    });
  } catch (e) {
    const status = /HTTP (\d+)/.exec(e instanceof Error ? e.message : '');
    if (status) throw new Error(`redacted-artifact upload failed: HTTP ${status[1]}`);
    throw e;
  }

  // The server reads back what arrived, checks it and pairs it.
  const checked = await ops.createRedactedArtifact(args);
  const refused = firstErrorMessage(checked.errors, 'createRedactedArtifact failed');
  if (refused !== null) throw new UserFacingError(refused);
  const paired = recordOf(checked.data);
  if (!paired || paired.state !== 'redacted') {
    throw new UserFacingError(
      'The blacked-out copy was uploaded but not paired with the original. Please save again.',
    );
  }
  return paired.id;
}
