/**
 * Taking a decision back: a decided file returns to "waiting for a decision".
 * The server lets only the person who decided it or the records officer do
 * so; the screen offers it to the same people, so nobody meets a refusal.
 */

import { storedSpelling } from '../status-machines';

/** Decisions that can be taken back, as stored. */
const UNDOABLE = new Set(['cleared', 'withheld', 'needs_redaction']);

export interface DecidedFile {
  id: string;
  state?: string | null;
  decidedBy?: string | null;
  decidedAt?: string | null;
  pairedRedactedId?: string | null;
}

export interface Decider {
  /** Every name the viewer goes by (user id, sign-in name). */
  names: readonly string[];
  isRao: boolean;
}

export interface UndoDecision {
  fileId: string;
  expectedState: string;
  to: 'internal_pending_review';
}

/** Whether the viewer may take this file's decision back. */
export function mayUndo(file: DecidedFile, viewer: Decider): boolean {
  const state = storedSpelling(file.state);
  // A file with a blacked-out copy is locked; its copy carries the release now.
  if (!UNDOABLE.has(state) || file.pairedRedactedId) return false;
  if (viewer.isRao) return true;
  return !!file.decidedBy && viewer.names.includes(file.decidedBy);
}

/** The viewer's undoable decisions, newest first, at most `limit`. */
export function undoableDecisions<F extends DecidedFile>(
  files: readonly F[],
  viewer: Decider,
  limit: number,
): F[] {
  return files
    .filter((f) => mayUndo(f, viewer))
    .sort(
      (a, b) => (b.decidedAt ?? '').localeCompare(a.decidedAt ?? '') || a.id.localeCompare(b.id),
    )
    .slice(0, limit);
}

/** The transition that takes the decision back; refused if the file moved meanwhile. */
export function undoArgs(file: DecidedFile): UndoDecision {
  return {
    fileId: file.id,
    expectedState: storedSpelling(file.state),
    to: 'internal_pending_review',
  };
}
