/**
 * The review screens' writes and lookups, each with its failure wording: a
 * decision, suggestions, a virus re-check, unpacking again, the logged
 * preview address and the full-text search of one request.
 */
import { query } from '../../shared/data/client';
import type { SingleDecision } from '../../domain/review/bulk-decisions';
import type { UndoDecision } from '../../domain/review/undo-decision';
import { exemptionCandidates, type ExemptionEntry } from '../../domain/exemption-catalog';
import { callMutation, checked } from '../../shared/data/backend-call';
import type { ReviewFlag } from './review-tags';

export async function decideFile(args: SingleDecision): Promise<void> {
  await callMutation('transitionFileNode', args, 'disposition failed');
}

export async function undoDecision(args: UndoDecision): Promise<void> {
  await callMutation('transitionFileNode', args, 'undo failed');
}

export async function setReviewTag(fileId: string, flag: ReviewFlag, on: boolean): Promise<void> {
  await callMutation('setFileNodeFlags', { fileId, [flag]: on }, 'could not update flags');
}

export async function requestPiiSuggestion(requestId: string, fileId: string): Promise<void> {
  await callMutation(
    'createPiiSuggestion',
    { requestId, fileId, kind: 'pii' },
    'PII detection failed',
  );
}

export async function requestExemptionSuggestion(
  requestId: string,
  fileId: string,
  options: readonly ExemptionEntry[],
): Promise<void> {
  await callMutation(
    'createExemptionSuggestion',
    {
      requestId,
      fileId,
      kind: 'exemption',
      candidatesJson: JSON.stringify(exemptionCandidates(options)),
    },
    'exemption suggestion failed',
  );
}

export async function dismissSuggestion(suggestionId: string): Promise<void> {
  await callMutation('decideSuggestion', { suggestionId, decision: 'dismissed' }, 'dismiss failed');
}

export async function rescan(fileNodeId: string): Promise<void> {
  await callMutation('rescanFile', { fileNodeId }, 'could not start rescan');
}

export async function reextract(fileNodeId: string): Promise<void> {
  await callMutation('reextractContainer', { fileNodeId }, 'could not start re-extraction');
}

export interface RenderAnswer {
  url: string | null;
  contentType: string;
  watermarked: boolean;
  expiresIn: number | null;
  warning: string | null;
}

function parseObject(data: unknown): Record<string, unknown> {
  let doc = data;
  if (typeof doc === 'string') {
    try {
      doc = JSON.parse(doc);
    } catch {
      doc = null;
    }
  }
  return doc && typeof doc === 'object' && !Array.isArray(doc)
    ? (doc as Record<string, unknown>)
    : {};
}

/** Reads a render answer; no address and no warning is a failure. */
export function readRenderAnswer(data: unknown): RenderAnswer {
  const doc = parseObject(data);
  const url = typeof doc.url === 'string' && doc.url ? doc.url : null;
  const warning = typeof doc.warning === 'string' && doc.warning ? doc.warning : null;
  if (!url && !warning) throw new Error('render response missing url');
  return {
    url,
    contentType:
      typeof doc.contentType === 'string' && doc.contentType ? doc.contentType : 'application/pdf',
    watermarked: doc.watermarked !== false,
    expiresIn: typeof doc.expiresIn === 'number' ? doc.expiresIn : null,
    warning,
  };
}

export async function renderUrl(
  fileNodeId: string,
  renderKind: 'preview' | 'download',
): Promise<RenderAnswer> {
  return readRenderAnswer(
    await callMutation('getFileRenderUrl', { fileNodeId, renderKind }, 'render failed'),
  );
}

export interface SearchHit {
  fileId: string;
  fileName: string;
  matchCount: number;
  snippets: { text: string; matchStart: number; matchLength: number }[];
}

export type SearchOutcome =
  | { ok: true; hits: SearchHit[]; scanned: number }
  | { ok: false; reason: 'no-request' | 'bad-term' | string };

/** Hits without a file id and snippets without text are dropped. */
export function readSearchAnswer(data: unknown): SearchOutcome {
  const doc = parseObject(data);
  if (doc.ok !== true)
    return { ok: false, reason: typeof doc.reason === 'string' ? doc.reason : '' };
  const hits: SearchHit[] = [];
  for (const raw of Array.isArray(doc.hits) ? doc.hits : []) {
    const h = parseObject(raw);
    if (typeof h.fileId !== 'string' || !h.fileId) continue;
    const snippets = (Array.isArray(h.snippets) ? h.snippets : [])
      .map(parseObject)
      .filter((s) => typeof s.text === 'string' && s.text)
      .map((s) => ({
        text: s.text as string,
        matchStart: typeof s.matchStart === 'number' ? s.matchStart : 0,
        matchLength: typeof s.matchLength === 'number' ? s.matchLength : 0,
      }));
    hits.push({
      fileId: h.fileId,
      fileName: typeof h.fileName === 'string' ? h.fileName : '',
      matchCount: typeof h.matchCount === 'number' ? h.matchCount : snippets.length,
      snippets,
    });
  }
  return { ok: true, hits, scanned: typeof doc.scanned === 'number' ? doc.scanned : 0 };
}

export async function searchRequest(requestId: string, term: string): Promise<SearchOutcome> {
  return readSearchAnswer(
    checked(await query('searchRequestFiles')({ requestId, term }), 'Search failed'),
  );
}
