/**
 * The release operations as the screens call them. Each throws with the
 * backend's first message, or a short fallback naming the step.
 */
import { mutation, parseJsonResult } from '../data/client';
import { checked } from '../data/backend-call';

export interface AssembleInput {
  requestId: string;
  fileIds: string[];
  feeId?: string | null;
  deliveredTo?: string;
  correctingAppealId?: string | null;
  correctedReleaseOf?: string | null;
  /** The person confirmed that files never scanned for viruses may leave. */
  releaseUnscanned?: boolean;
}

/** Assembles a package; answers its id. */
export async function assembleRelease(input: AssembleInput): Promise<string> {
  if (input.fileIds.length === 0) throw new Error('Select at least one file to release.');
  const deliveredTo = input.deliveredTo?.trim();
  const data = checked(
    await mutation('assembleReleasePackage')({
      requestId: input.requestId,
      fileIds: input.fileIds,
      ...(input.feeId ? { feeId: input.feeId } : {}),
      ...(deliveredTo ? { deliveredTo } : {}),
      ...(input.releaseUnscanned ? { releaseUnscanned: true } : {}),
      ...(input.correctingAppealId
        ? {
            correctingAppealId: input.correctingAppealId,
            ...(input.correctedReleaseOf ? { correctedReleaseOf: input.correctedReleaseOf } : {}),
          }
        : {}),
    }),
    'release assembly failed',
  );
  const id = parseJsonResult(data).id;
  if (typeof id !== 'string') throw new Error('release assembly failed');
  return id;
}

export type DeliveryMode = 'secure' | 'portal';

/** Delivers a package: the status-page mail, or a one-click review link. */
export async function deliverRelease(
  releaseId: string,
  mode: DeliveryMode,
  email: string,
): Promise<void> {
  const address = email.trim();
  if (mode === 'secure') {
    checked(
      await mutation('markReleaseSent')({
        releaseId,
        ...(address ? { deliveredTo: address } : {}),
      }),
      'send failed',
    );
    return;
  }
  if (!address) throw new Error("Enter the requester's email to send a portal link.");
  checked(
    await mutation('sendReleaseLink')({ op: 'issue', releaseId, email: address }),
    'send failed',
  );
}

/** Fresh download addresses of a package's files. */
export async function releaseDownloadUrls(releaseId: string): Promise<string[]> {
  const data = checked(await mutation('getReleaseDownloadUrl')({ releaseId }), 'download failed');
  const urls = parseJsonResult(data).urls;
  if (!Array.isArray(urls)) return [];
  return urls
    .map((u: unknown) =>
      typeof u === 'object' && u !== null ? (u as Record<string, unknown>).url : null,
    )
    .filter((u): u is string => typeof u === 'string');
}

export async function publishRelease(releaseId: string, publish: boolean): Promise<void> {
  checked(await mutation('publishToLibrary')({ releaseId, publish }), 'publish failed');
}

/** Revokes a package: its links stop working at once. */
export async function revokeRelease(releaseId: string): Promise<void> {
  checked(
    await mutation('revokeMagicLink')({ op: 'revoke-release', sessionId: releaseId }),
    'revoke failed',
  );
}
