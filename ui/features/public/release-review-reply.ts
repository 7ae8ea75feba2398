/**
 * The requester's release review: what the page reads from the address and
 * from the backend's reply. Pure, so the page stays a thin view.
 */

/** A released file as the review page lists it. */
export interface ReleaseFileLink {
  fileId: string;
  name: string;
  contentType: string | null;
  url: string;
  external: boolean;
}

export interface ReleaseReviewReply {
  ready: boolean;
  files: ReleaseFileLink[];
  expiresIn: number | null;
}

function text(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

/** One file entry, or null when it lacks a file id or an address. */
export function releaseFileLink(value: unknown): ReleaseFileLink | null {
  if (typeof value !== 'object' || value === null) return null;
  const entry = value as Record<string, unknown>;
  const fileId = text(entry.fileId);
  const url = text(entry.url);
  if (!fileId || !url) return null;
  return {
    fileId,
    name: text(entry.name) ?? fileId,
    contentType: text(entry.contentType),
    url,
    external: entry.external === true,
  };
}

/** Reads the review call's reply; throws "open failed" when it is not a JSON document. */
export function parseReleaseReview(data: unknown): ReleaseReviewReply {
  if (typeof data !== 'string' || data === '') throw new Error('open failed');
  let doc: unknown;
  try {
    doc = JSON.parse(data);
  } catch {
    throw new Error('open failed');
  }
  if (typeof doc !== 'object' || doc === null || Array.isArray(doc)) throw new Error('open failed');
  const reply = doc as Record<string, unknown>;
  const files = Array.isArray(reply.files)
    ? reply.files.map(releaseFileLink).filter((f): f is ReleaseFileLink => f !== null)
    : [];
  return {
    ready: reply.ready === true,
    files,
    expiresIn: typeof reply.expiresIn === 'number' ? reply.expiresIn : null,
  };
}

/** The files to show: the returned ones when ready, else none. */
export function filesToShow(reply: ReleaseReviewReply): ReleaseFileLink[] {
  return reply.ready ? reply.files : [];
}
