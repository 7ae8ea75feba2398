/**
 * Which actions a file allows and, when one is refused, why. Every refusal is a
 * reason text shown beside the disabled button; the gate never throws.
 */

import { storedSpelling } from '../status-machines';

export interface GateFacts {
  state?: string | null | undefined;
  scanState?: string | null | undefined;
  containerState?: string | null | undefined;
  size?: number | null | undefined;
  pairedRedactedId?: string | null | undefined;
  legalHold?: boolean | null | undefined;
  contentType?: string | null | undefined;
}

/** Allowed, or refused with the reason. */
export type Verdict = { allowed: true } | { allowed: false; reason: string };

export interface FileActions {
  open: Verdict;
  preview: Verdict;
  redact: Verdict;
  release: Verdict;
  rescan: Verdict;
  /** "OK to release" on the decision card. */
  clear: Verdict;
}

const ALLOWED: Verdict = { allowed: true };
const refuse = (reason: string): Verdict => ({ allowed: false, reason });

/**
 * A container state in the one spelling the server stores ("not-a-container");
 * an underscored value from an older row reads as the same state.
 */
export function containerSpelling(value: string | null | undefined): string {
  return (value ?? '').replace(/_/g, '-');
}

/** The content type without parameters, trimmed and lower-cased. */
export function baseContentType(contentType: string | null | undefined): string {
  return (contentType ?? '').split(';')[0]!.trim().toLowerCase();
}

export const DEFAULT_PREVIEW_TYPES: readonly string[] = [
  'application/pdf',
  'image/png',
  'image/jpeg',
  'text/plain',
  'text/csv',
  'application/json',
  'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  'application/vnd.openxmlformats-officedocument.presentationml.presentation',
  'application/msword',
  'application/vnd.ms-excel',
  'application/vnd.ms-powerpoint',
  'message/rfc822',
];

/**
 * The preview-type set: the defaults plus the agency's extra types (a JSON
 * array of texts, or an object with a `types` array; text or parsed).
 */
export function previewTypeSet(supportedPreviewTypesJson: unknown): Set<string> {
  const set = new Set(DEFAULT_PREVIEW_TYPES);
  let doc: unknown = supportedPreviewTypesJson;
  if (typeof doc === 'string') {
    try {
      doc = JSON.parse(doc);
    } catch {
      doc = null;
    }
  }
  const list: unknown =
    doc && typeof doc === 'object' && !Array.isArray(doc)
      ? (doc as { types?: unknown }).types
      : doc;
  if (Array.isArray(list)) {
    for (const item of list) {
      if (typeof item !== 'string') continue;
      const type = item.trim().toLowerCase();
      if (type) set.add(type);
    }
  }
  return set;
}

function quarantineReason(scan: string): string | null {
  if (scan === 'infected') return 'file is infected — quarantined';
  if (scan === 'error') return 'virus scan failed — quarantined until re-scanned';
  return null;
}

function isUnexpandedContainer(container: string): boolean {
  return container !== '' && container !== 'not-a-container' && container !== 'exploded';
}

export function fileActionGate(facts: GateFacts, previewTypes: ReadonlySet<string>): FileActions {
  const state = storedSpelling(facts.state);
  const scan = storedSpelling(facts.scanState);
  const container = containerSpelling(facts.containerState);
  const empty = !facts.size;
  const quarantine = quarantineReason(scan);
  const scanBlock =
    quarantine ?? (scan === 'pending' ? 'virus scan pending — not yet cleared' : null);

  let open = ALLOWED;
  if (state === 'discarded') open = refuse('file was discarded — no content to open');
  else if (empty) open = refuse('no stored bytes to open');
  else if (quarantine) open = refuse(quarantine);

  let preview = open;
  if (open.allowed) {
    const type = baseContentType(facts.contentType);
    if (scanBlock) preview = refuse(scanBlock);
    else if (isUnexpandedContainer(container))
      preview = refuse('container not yet expanded — preview its extracted items instead');
    else if (type && !previewTypes.has(type))
      preview = refuse("this file type can't be previewed here — download it to open it");
  }

  let redact = ALLOWED;
  if (scanBlock) redact = refuse(scanBlock);
  else if (empty || state === 'discarded') redact = refuse('no content to redact');
  else if (facts.legalHold) redact = refuse('under legal hold — destructive changes are frozen');
  else if (facts.pairedRedactedId)
    redact = refuse('already redacted — this is the locked original; re-redact the artifact');
  else if (state === 'withheld')
    redact = refuse('file is withheld — not in the redaction workflow');
  else if (isUnexpandedContainer(container))
    redact = refuse('container not yet expanded — redact its extracted items instead');

  let release = ALLOWED;
  if (scanBlock) release = refuse(scanBlock);
  else if (empty) release = refuse('no stored bytes to release');
  else if (facts.pairedRedactedId)
    release = refuse(
      `this is a locked original — release its paired redacted artifact (${facts.pairedRedactedId}) instead`,
    );
  else if (state !== 'cleared' && state !== 'redacted')
    release = refuse(`not releasable: state "${state}" is not in {cleared, redacted}`);

  const rescan = scan === 'pending' ? refuse('a scan is already in progress') : ALLOWED;

  let clear = ALLOWED;
  if (!open.allowed) clear = open;
  else if (scan === 'pending') {
    const reason =
      (!preview.allowed && preview.reason) ||
      (!redact.allowed && redact.reason) ||
      'virus scan pending — not yet cleared';
    clear = refuse(reason);
  }

  return { open, preview, redact, release, rescan, clear };
}
