/**
 * What the routing screen decides on its own: which requests still need
 * routing, the return specification sent with a work order, and the
 * less-certain department guesses that automatic routing left behind.
 */
import { isTerminalWorkOrder } from '../../domain/status-machines';

const NEVER_ROUTED = new Set(['assembling', 'responded', 'closed', 'withdrawn', 'deflected']);
const SETTLED = new Set(['acknowledged', 'in_progress', 'returned']);
const SENT_BACK = new Set(['bounced', 'recalled', 'expired_rerouted']);

/** A request belongs in the triage queue. */
export function needsRouting(
  status: string | null | undefined,
  workOrderStatuses: readonly (string | null)[],
): boolean {
  if (status && NEVER_ROUTED.has(status)) return false;
  if (status !== 'routed') return true;
  if (workOrderStatuses.length === 0) return true;
  return workOrderStatuses.some((s) => s === null || SENT_BACK.has(s) || !SETTLED.has(s));
}

/** Pieces between commas and line breaks, trimmed, without blanks or repeats. */
export function splitList(text: string): string[] {
  const seen = new Set<string>();
  for (const piece of text.split(/[,\r\n]/)) {
    const t = piece.trim();
    if (t) seen.add(t);
  }
  return [...seen];
}

export interface RoutingForm {
  instructions: string;
  recordTypes: string;
  from: string;
  to: string;
  formats: string;
  exclusions: string;
}

export const EMPTY_FORM: RoutingForm = Object.freeze({
  instructions: '',
  recordTypes: '',
  from: '',
  to: '',
  formats: '',
  exclusions: '',
});

export interface ReturnSpec {
  instructions?: string;
  recordTypes?: string[];
  dateRange?: { from?: string; to?: string };
  formats?: string[];
  exclusions?: string;
}

/** The structured spec of one department's form; instructions alone make none. */
export function buildReturnSpec(form: RoutingForm): ReturnSpec | null {
  const recordTypes = splitList(form.recordTypes);
  const formats = splitList(form.formats);
  const from = form.from.trim();
  const to = form.to.trim();
  const exclusions = form.exclusions.trim();
  if (!recordTypes.length && !formats.length && !from && !to && !exclusions) return null;
  const spec: ReturnSpec = {};
  const instructions = form.instructions.trim();
  if (instructions) spec.instructions = instructions;
  if (recordTypes.length) spec.recordTypes = recordTypes;
  if (from || to) spec.dateRange = { ...(from ? { from } : {}), ...(to ? { to } : {}) };
  if (formats.length) spec.formats = formats;
  if (exclusions) spec.exclusions = exclusions;
  return spec;
}

export interface RoutingSuggestion {
  suggestionId: string;
  requestId: string;
  deptId: string;
  confidence: number;
  recordTypes: string[];
  rationale: string;
}

function jsonObject(value: unknown): Record<string, unknown> | null {
  let doc = value;
  if (typeof value === 'string') {
    try {
      doc = JSON.parse(value);
    } catch {
      return null;
    }
  }
  return typeof doc === 'object' && doc !== null && !Array.isArray(doc)
    ? (doc as Record<string, unknown>)
    : null;
}

const finite = (v: unknown): number | null =>
  typeof v === 'number' && Number.isFinite(v) ? v : null;

export interface SuggestionSource {
  id: string;
  requestId?: string | null;
  contentJson?: unknown;
  provenanceJson?: unknown;
}

/** Usable routing suggestions, most confident first; unusable records are skipped. */
export function routingSuggestions(records: readonly SuggestionSource[]): RoutingSuggestion[] {
  const out: RoutingSuggestion[] = [];
  for (const r of records) {
    const content = jsonObject(r.contentJson);
    if (!content || !r.requestId) continue;
    const deptId = typeof content.deptId === 'string' ? content.deptId : '';
    if (!deptId) continue;
    const provenance = jsonObject(r.provenanceJson);
    const confidence = finite(provenance?.confidence) ?? finite(content.confidence);
    if (confidence === null) continue;
    const types = Array.isArray(content.recordTypes) ? content.recordTypes : [];
    out.push({
      suggestionId: r.id,
      requestId: r.requestId,
      deptId,
      confidence,
      recordTypes: types.filter((t): t is string => typeof t === 'string' && t !== ''),
      rationale: typeof content.rationale === 'string' ? content.rationale : '',
    });
  }
  return out.sort((a, b) => b.confidence - a.confidence);
}

/** "86% confidence". */
export function confidenceLabel(fraction: number): string {
  const clamped = Math.min(1, Math.max(0, fraction));
  return `${Math.round(clamped * 100)}% confidence`;
}

export interface CatalogueRecord {
  deptId: string;
  name: string;
  keywords: readonly (string | null)[];
}

/** Departments whose record catalogue mentions the request text, with the matching records. */
export function departmentHints(
  sourceText: string,
  catalogue: readonly CatalogueRecord[],
): Map<string, string[]> {
  const text = sourceText.toLowerCase();
  const hints = new Map<string, string[]>();
  for (const record of catalogue) {
    const terms = [record.name.toLowerCase(), ...record.keywords.filter((k): k is string => !!k)];
    if (!terms.some((t) => t.length >= 3 && text.includes(t))) continue;
    const names = hints.get(record.deptId) ?? [];
    if (!names.includes(record.name)) names.push(record.name);
    hints.set(record.deptId, names);
  }
  return hints;
}

/** "<returned> of <total>", or "—" without work orders. */
export function branchesText(statuses: readonly (string | null)[]): string {
  if (!statuses.length) return '—';
  return `${statuses.filter((s) => s === 'returned').length} of ${statuses.length}`;
}

export function stageLabel(status: string | null | undefined): string {
  if (status === 'intake') return 'New';
  if (status === 'routed') return 'Sent to departments';
  return '—';
}

/** Active work orders still count as "other departments working". */
export const isActiveWorkOrder = (status: string | null | undefined): boolean =>
  !!status && !isTerminalWorkOrder(status);
