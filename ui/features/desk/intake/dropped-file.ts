/**
 * Rules for a file dropped on the intake form: what kind it is, whether it
 * is small enough, and how a PDF's text layer becomes request text.
 */

export const MAX_IMPORT_BYTES = 8 * 1024 * 1024;
/** Request text taken from a file is cut to this many characters. */
export const MAX_IMPORTED_TEXT = 200_000;

export const IMPORT_ACCEPT = '.eml,message/rfc822,.pdf,application/pdf';

export interface DroppedFile {
  name: string;
  type: string;
  size: number;
}

export type DroppedKind = 'pdf' | 'email' | 'other';

/** A PDF by type or by a `.pdf` name (any case); an e-mail by type or `.eml` name. */
export function droppedKind(file: Pick<DroppedFile, 'name' | 'type'>): DroppedKind {
  const name = file.name.toLowerCase();
  if (file.type === 'application/pdf' || name.endsWith('.pdf')) return 'pdf';
  if (file.type === 'message/rfc822' || name.endsWith('.eml')) return 'email';
  return 'other';
}

function mebibytes(size: number): number {
  return Math.round(size / (1024 * 1024));
}

/** The refusal for a file over 8 MiB on the plain import, or null. */
export function importSizeProblem(size: number): string | null {
  return size > MAX_IMPORT_BYTES
    ? `File too large to import (${mebibytes(size)} MB). Enter it manually.`
    : null;
}

/** The refusal for a file over 8 MiB on the AI draft path, or null. */
export function draftSizeProblem(size: number): string | null {
  return size > MAX_IMPORT_BYTES
    ? `File too large for AI intake (${mebibytes(size)} MB). Use manual intake.`
    : null;
}

/**
 * Text of a PDF from its pages' text items: items joined by spaces and
 * trimmed, empty pages skipped, pages joined by newlines.
 */
export function pdfPagesText(pages: readonly (readonly string[])[]): string {
  return pages
    .map((items) => items.join(' ').trim())
    .filter((page) => page !== '')
    .join('\n');
}

/** Request text taken from a file, cut to the limit. */
export function cutImportedText(text: string): string {
  return text.slice(0, MAX_IMPORTED_TEXT);
}

export const IMPORT_TEXTS = {
  dropLabel: 'Import from a file (email or PDF)',
  reading: 'Reading the file and filling in the form…',
  importedTitle: 'We copied what we could read from your file — please check it',
  importedBody:
    'The fields below were filled in from the file you dropped. Nothing is saved until you hit Save — edit anything that is wrong, then the file is attached to the new request.',
  draftTitle: 'We filled in the form for you — please check it',
  draftBody:
    'The fields below were drafted from the file you dropped. Nothing is saved until you confirm — edit anything that is wrong.',
  clear: 'Clear and start over',
  draftUnavailable: 'AI intake is unavailable for your account — review and log this manually.',
  attachFailed:
    "Request created, but the original file could not be attached — upload it from the request's documents.",
  errorTitle: 'Something went wrong',
  startFromFile: 'Start from a file',
} as const;
