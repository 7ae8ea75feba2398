/**
 * "Release & delivery" as the request page lists it: the files that may be
 * released and the packages already assembled.
 */
import { RELEASE_STATUS_LABELS, vocabularyLabel } from '../../../domain/vocabularies';
import type { AssembleData } from '../../../shared/release/release-data';

export interface ReleasableSource {
  id: string;
  name?: string | null;
  state?: string | null;
  pairedRedactedId?: string | null;
  legalHold?: boolean | null;
  reopenedByAppealId?: string | null;
  channel?: string | null;
  scanState?: string | null;
}

/**
 * Files cleared or redacted that have no redacted copy of their own (a file
 * with a copy is released through the copy), by name.
 */
export function releasableFiles<T extends ReleasableSource>(files: readonly T[]): T[] {
  return files
    .filter((f) => (f.state === 'cleared' || f.state === 'redacted') && !f.pairedRedactedId)
    .sort((a, b) => (a.name ?? '').localeCompare(b.name ?? ''));
}

/** The marks beside a releasable file. */
export function fileMarks(file: ReleasableSource): string[] {
  const marks: string[] = [];
  if (file.channel === 'external') marks.push('External link');
  if (file.legalHold) marks.push('On legal hold');
  return marks;
}

export interface PackageSource {
  id: string;
  status?: string | null;
  fileCount?: number | null;
  deliveredTo?: string | null;
  sentAt?: string | null;
  lastDownloadedAt?: string | null;
  downloadCount?: number | null;
  expiresAt?: string | null;
  publishedToLibrary?: boolean | null;
}

/** Newest sent first; packages not yet sent after those that were. */
export function sortPackages<T extends PackageSource>(packages: readonly T[]): T[] {
  return [...packages].sort((a, b) => {
    if (a.sentAt === b.sentAt) return 0;
    if (!a.sentAt) return 1;
    if (!b.sentAt) return -1;
    return b.sentAt.localeCompare(a.sentAt);
  });
}

/** Expired when the expiry is at or before now. */
export function isExpired(expiresAt: string | null | undefined, now: Date): boolean {
  if (!expiresAt) return false;
  const ms = Date.parse(expiresAt);
  return !Number.isNaN(ms) && ms <= now.getTime();
}

export interface PackageRow {
  id: string;
  fileCount: string;
  status: string;
  deliveredTo: string;
  sent: string;
  expires: string;
  downloads: string;
}

/** One row of the packages table; `time` formats an instant for display. */
export function packageRow(
  pkg: PackageSource,
  now: Date,
  time: (instant: string | null | undefined) => string,
): PackageRow {
  const expires = time(pkg.expiresAt);
  return {
    id: pkg.id,
    fileCount: String(pkg.fileCount ?? 0),
    status: vocabularyLabel(RELEASE_STATUS_LABELS, pkg.status),
    deliveredTo: pkg.deliveredTo ?? '',
    sent: time(pkg.sentAt),
    expires: isExpired(pkg.expiresAt, now) ? `${expires} (expired)` : expires,
    downloads: String(pkg.downloadCount ?? 0),
  };
}

export const NO_RELEASABLE_FILES =
  "No releasable files yet — mark records OK to release or black them out in Review first. An external link you add above also appears here once it's OK to release.";

export type PackageAction = 'send' | 'mark-sent' | 'download' | 'publish' | 'unpublish' | 'revoke';

export interface PackageActionRights {
  /** May assemble, deliver and publish packages. */
  release: boolean;
  /** May revoke a package and its links. */
  revoke: boolean;
}

/**
 * What a package offers on the request page: a revoked package nothing; a
 * prepared one delivery and "Mark sent"; a delivered one delivery again,
 * its download links and the reading room.
 */
export function packageActions(pkg: PackageSource, rights: PackageActionRights): PackageAction[] {
  if (pkg.status === 'revoked') return [];
  const delivered = pkg.status === 'sent' || pkg.status === 'downloaded';
  const actions: PackageAction[] = [];
  if (rights.release) {
    actions.push('send');
    if (pkg.status === 'assembled') actions.push('mark-sent');
    if (delivered) {
      actions.push('download');
      actions.push(pkg.publishedToLibrary ? 'unpublish' : 'publish');
    }
  }
  if (rights.revoke) actions.push('revoke');
  return actions;
}

export const REVOKE_QUESTION =
  'Revoke this release package? Its download links stop working at once and cannot be turned back on — assemble a new package if the records should still go out.';

interface AssembleSources {
  files: readonly ReleasableSource[];
  fees: readonly { id: string; amountCents?: number | null; status?: string | null }[];
  appeals: readonly { id: string; status?: string | null; determinationKind?: string | null }[];
  packages: readonly PackageSource[];
}

/** The request page's lists in the shape the assembling form reads. */
export function assembleDataOf(sources: AssembleSources): AssembleData {
  return {
    files: sources.files.map((f) => ({
      id: f.id,
      name: f.name ?? '',
      state: f.state ?? '',
      legalHold: f.legalHold === true,
      reopenedByAppealId: f.reopenedByAppealId ?? null,
      channel: f.channel ?? null,
      pairedRedactedId: f.pairedRedactedId ?? null,
      scanState: f.scanState ?? null,
    })),
    fees: sources.fees.map((f) => ({
      id: f.id,
      amountCents: f.amountCents ?? 0,
      status: f.status ?? '',
    })),
    appeals: sources.appeals.map((a) => ({
      id: a.id,
      status: a.status ?? null,
      determinationKind: a.determinationKind ?? null,
    })),
    packages: sources.packages.map((p) => ({ id: p.id, status: p.status ?? null })),
  };
}
