/**
 * The department workspace's own decisions: which assignments a responder
 * sees, what each one offers next, how files and byte counts read, and
 * whether an outside evidence link can be used.
 */
import type { ReturnSpec } from './routing-rules';

export interface AssignmentView {
  id: string;
  requestId: string;
  deptId: string;
  status: string | null;
  internalDue: string | null;
  updatedAt: string | null;
}

export const NO_SCOPE_NOTE =
  "You don't have a department set, so you're seeing every department's assignments.";

/** Work orders in the responder's scope; a missing or empty scope shows them all. */
export function inScope<T extends { deptId: string }>(
  orders: readonly T[],
  scope: readonly string[] | null,
): T[] {
  if (!scope || scope.length === 0) return [...orders];
  return orders.filter((o) => scope.includes(o.deptId));
}

const ACTIVE = new Set(['routed', 'acknowledged', 'in_progress']);
const COMPLETED = new Set(['returned', 'bounced', 'recalled', 'expired_rerouted']);

export function activeAssignments<T extends AssignmentView>(orders: readonly T[]): T[] {
  return orders
    .filter((o) => o.status !== null && ACTIVE.has(o.status))
    .sort((a, b) => (a.internalDue ?? '9999').localeCompare(b.internalDue ?? '9999'));
}

export function completedAssignments<T extends AssignmentView>(orders: readonly T[]): T[] {
  return orders
    .filter((o) => o.status !== null && COMPLETED.has(o.status))
    .sort((a, b) => (b.updatedAt ?? '').localeCompare(a.updatedAt ?? ''));
}

export const ACTIVE_STATUS_LABELS: Readonly<Record<string, string>> = {
  routed: 'New',
  acknowledged: 'Acknowledged',
  in_progress: 'In progress',
};

export const COMPLETED_STATUS_LABELS: Readonly<Record<string, string>> = {
  returned: 'Returned',
  bounced: 'Bounced to intake',
  recalled: 'Recalled',
  expired_rerouted: 'Expired & rerouted',
};

export const COMPLETED_OUTCOMES: Readonly<Record<string, string>> = {
  returned: 'Returned to the records officer',
  bounced: 'Sent back as not for your department',
  recalled: 'Pulled back by the records officer',
  expired_rerouted: 'Passed its deadline and rerouted',
};

export type ClosingForm = 'records' | 'no-records' | 'bounce';

export type AssignmentAction =
  | { kind: 'move'; label: string; to: 'acknowledged' | 'in_progress' }
  | { kind: 'form'; label: string; form: ClosingForm };

/** The buttons an assignment offers, in order. */
export function assignmentActions(status: string | null, hasFiles: boolean): AssignmentAction[] {
  const actions: AssignmentAction[] = [];
  if (status === 'routed') actions.push({ kind: 'move', label: 'Acknowledge', to: 'acknowledged' });
  if (status === 'acknowledged')
    actions.push({ kind: 'move', label: 'Start work', to: 'in_progress' });
  if (status === 'in_progress') {
    actions.push(
      hasFiles
        ? { kind: 'form', label: 'These are all my records', form: 'records' }
        : { kind: 'form', label: "We don't have these records", form: 'no-records' },
    );
  }
  if ((status === 'routed' || status === 'acknowledged') && !hasFiles)
    actions.push({ kind: 'form', label: "This isn't for my department", form: 'bounce' });
  return actions;
}

/** What a closing form sends with its trimmed note. */
export function closingFields(form: ClosingForm, note: string) {
  const text = note.trim();
  if (form === 'records')
    return { to: 'returned', noResponsiveRecords: false, recordsProvidedAttestation: text };
  if (form === 'no-records')
    return { to: 'returned', noResponsiveRecords: true, whereSearchedAttestation: text };
  return { to: 'bounced', bounceReason: text };
}

/** A work order has files when one of them is not discarded. */
export const hasLiveFiles = (files: readonly { state: string | null }[]): boolean =>
  files.some((f) => f.state !== 'discarded');

/** Reads a stored return spec leniently: anything unusable is the empty spec. */
export function parseReturnSpec(value: unknown): ReturnSpec {
  let doc = value;
  if (typeof value === 'string') {
    try {
      doc = JSON.parse(value);
    } catch {
      return {};
    }
  }
  if (typeof doc !== 'object' || doc === null || Array.isArray(doc)) return {};
  const o = doc as Record<string, unknown>;
  const text = (v: unknown) => (typeof v === 'string' && v.trim() ? v.trim() : undefined);
  const list = (v: unknown) => {
    if (!Array.isArray(v)) return undefined;
    const seen = new Set<string>();
    for (const x of v) if (typeof x === 'string' && x.trim()) seen.add(x.trim());
    return seen.size ? [...seen] : undefined;
  };
  const spec: ReturnSpec = {};
  const instructions = text(o.instructions);
  if (instructions) spec.instructions = instructions;
  const recordTypes = list(o.recordTypes);
  if (recordTypes) spec.recordTypes = recordTypes;
  if (typeof o.dateRange === 'object' && o.dateRange !== null && !Array.isArray(o.dateRange)) {
    const r = o.dateRange as Record<string, unknown>;
    const from = text(r.from);
    const to = text(r.to);
    if (from || to) spec.dateRange = { ...(from ? { from } : {}), ...(to ? { to } : {}) };
  }
  const formats = list(o.formats);
  if (formats) spec.formats = formats;
  const exclusions = text(o.exclusions);
  if (exclusions) spec.exclusions = exclusions;
  return spec;
}

export const specIsEmpty = (spec: ReturnSpec): boolean =>
  !spec.instructions && !spec.recordTypes && !spec.dateRange && !spec.formats && !spec.exclusions;

/** "1.5 MB", "150 KB", "0 B". */
export function byteText(value: number): string {
  if (!Number.isFinite(value) || value <= 0) return '0 B';
  const units = ['B', 'KB', 'MB', 'GB', 'TB'];
  let n = value;
  let unit = 0;
  while (n >= 1024 && unit < units.length - 1) {
    n /= 1024;
    unit += 1;
  }
  const whole = unit <= 1 || n >= 100;
  return `${whole ? Math.round(n) : n.toFixed(1)} ${units[unit]}`;
}

export function progressText(loaded: number, total: number | null): string {
  return total !== null && total > 0
    ? `${byteText(loaded)} of ${byteText(total)}`
    : byteText(loaded);
}

export interface FilePill {
  label: string;
  tone: 'ok' | 'warn' | 'over' | 'neutral';
}

export function fileStatePill(state: string | null): FilePill {
  switch (state) {
    case 'internal_pending_review':
      return { label: 'waiting for review', tone: 'warn' };
    case 'cleared':
      return { label: 'cleared', tone: 'ok' };
    case 'redacted':
      return { label: 'redacted', tone: 'ok' };
    case 'needs_redaction':
      return { label: 'being redacted', tone: 'neutral' };
    case 'locked_internal':
      return { label: 'original (locked)', tone: 'neutral' };
    case 'withheld':
      return { label: 'not being released', tone: 'neutral' };
    default:
      return { label: state ?? '—', tone: 'neutral' };
  }
}

export interface ScanNotice extends FilePill {
  guidance: string;
}

/** The scan pill and its guidance; none for clean, skipped or unknown scans. */
export function scanNotice(scan: string | null): ScanNotice | null {
  if (scan === 'pending')
    return {
      label: 'Scanning…',
      tone: 'warn',
      guidance:
        "We're checking this file for viruses. This can take a few minutes for large files — you don't need to re-upload it.",
    };
  if (scan === 'infected')
    return {
      label: "Flagged — can't be released",
      tone: 'over',
      guidance:
        "This file was flagged by the virus scan and can't be released. Contact your administrator — do not re-upload it.",
    };
  if (scan === 'error')
    return {
      label: "Scan didn't finish",
      tone: 'over',
      guidance:
        "The virus scan couldn't finish, so this file can't be released yet. If the upload didn't complete, discard this entry and upload the file again; otherwise contact your administrator to have it checked.",
    };
  if (scan === 'skipped')
    return {
      label: 'Not scanned',
      tone: 'warn',
      guidance:
        'The server has no virus signatures, so this file was not checked for viruses. Releasing it needs an explicit confirmation.',
    };
  return null;
}

export type EvidenceProvider = 'axon' | 'motorola' | 'getac' | 'other';

export const EVIDENCE_PROVIDERS: readonly {
  id: EvidenceProvider;
  label: string;
  hosts: readonly string[];
}[] = [
  { id: 'axon', label: 'Axon Evidence (evidence.com)', hosts: ['evidence.com'] },
  { id: 'motorola', label: 'Motorola CommandCentral Evidence', hosts: ['commandcentral.com'] },
  { id: 'getac', label: 'Getac Enterprise (DEMS)', hosts: ['getac.com'] },
  { id: 'other', label: 'Other digital-evidence system', hosts: [] },
];

export interface EvidenceInput {
  provider: string;
  deepLink: string;
  name: string;
  caseId: string;
  evidenceId: string;
}

/** The first problem with a link, or null when it can be sent. Only https links are used. */
export function evidenceLinkError(input: EvidenceInput): string | null {
  const provider = EVIDENCE_PROVIDERS.find((p) => p.id === input.provider.trim());
  if (!provider) return `unknown provider: ${input.provider.trim()}`;
  const link = input.deepLink.trim();
  if (!link) return 'a deep link is required';
  let url: URL;
  try {
    url = new URL(link);
  } catch {
    return 'deep link must be a valid https URL';
  }
  if (url.protocol !== 'https:' || !url.hostname) return 'deep link must be a valid https URL';
  const host = url.hostname.toLowerCase();
  if (provider.hosts.length && !provider.hosts.some((h) => host === h || host.endsWith(`.${h}`))) {
    return `link host "${host}" is not a ${provider.label} host (${provider.hosts.join(', ')})`;
  }
  const specific = url.pathname.replace(/\/+$/, '') !== '' || url.search !== '';
  if (!input.caseId.trim() && !input.evidenceId.trim() && !specific)
    return 'a reference needs a case id, an evidence id, or a link that points at a specific item';
  return null;
}

export function evidenceLabel(input: EvidenceInput): string {
  const provider = EVIDENCE_PROVIDERS.find((p) => p.id === input.provider.trim());
  const label = provider?.label ?? input.provider;
  if (input.name.trim()) return input.name.trim();
  if (input.evidenceId.trim()) return `${label} · evidence ${input.evidenceId.trim()}`;
  if (input.caseId.trim()) return `${label} · case ${input.caseId.trim()}`;
  return `${label} reference`;
}

/** Routed, acknowledged or in progress. */
export const isActiveStatus = (status: string | null | undefined): boolean =>
  !!status && ACTIVE.has(status);
