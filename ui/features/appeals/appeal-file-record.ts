/**
 * "What we have on file" on an appeal card: the request's decided files with the decision in
 * plain words, and the files still waiting for a reviewer, by name, so the appeals officer knows
 * what the record above is missing.
 */
import { FILE_STATE_LABELS } from '../../domain/vocabularies';
import type { BoardFile } from './appeal-board';

const DECISION_WORDS: Readonly<Record<string, string>> = {
  cleared: 'Released (cleared)',
  redacted: 'Released (redacted)',
  withheld: 'Withheld',
  discarded: 'Discarded (no content)',
  // The original of a blacked-out file: the redacted copy is what went out.
  locked_internal: 'Original kept back (blacked-out copy released)',
};

const PENDING = 'internal_pending_review';
/** A blacked-out copy still being saved is nobody's decision yet. */
const IN_FLIGHT = new Set(['redaction_pending']);

export function decisionWords(state: string | null | undefined): string {
  if (!state) return '—';
  return (
    DECISION_WORDS[state] ?? (FILE_STATE_LABELS as Readonly<Record<string, string>>)[state] ?? state
  );
}

export function reasonsWithheld(file: BoardFile): string {
  const ids = (file.exemptions ?? []).filter((e): e is string => !!e && e.trim() !== '');
  return [...new Set(ids)].join(', ') || '—';
}

export interface AppealFileRecord {
  decided: BoardFile[];
  pendingNames: string[];
}

export function appealFileRecord(files: readonly BoardFile[], requestId: string): AppealFileRecord {
  const own = files.filter((f) => f.requestId === requestId && f.state);
  return {
    decided: own.filter((f) => f.state !== PENDING && !IN_FLIGHT.has(f.state ?? '')),
    pendingNames: own.filter((f) => f.state === PENDING).map((f) => f.name || f.id),
  };
}
