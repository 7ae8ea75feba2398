/** What the screen keeps for each group between reloads, keyed by the group's id. */
import type { LetterComposition } from '../../domain/letter-composer';
import type { AnswerProgress, MemberFailure } from './campaign-runs';

export interface GroupState {
  mainId: string | null;
  composing: boolean;
  composition: LetterComposition;
  touched: boolean;
  splitting: boolean;
  splitIds: string[];
  busy: boolean;
  note: string | null;
  error: string | null;
  sendFailures: MemberFailure[];
  ungroupFailures: MemberFailure[];
  progress: AnswerProgress | null;
}

export const INITIAL_COMPOSITION: LetterComposition = {
  templateKind: 'acknowledgment',
  subject: '',
  values: {},
  exemptionRefs: [],
};

export function initialGroupState(
  members: readonly { id: string; campaignRole?: string | null }[],
): GroupState {
  return {
    mainId: members.find((m) => m.campaignRole === 'master')?.id ?? null,
    composing: false,
    composition: INITIAL_COMPOSITION,
    touched: false,
    splitting: false,
    splitIds: [],
    busy: false,
    note: null,
    error: null,
    sendFailures: [],
    ungroupFailures: [],
    progress: null,
  };
}

/** A pending undo: the group just confirmed and its requests, until the window closes. */
export interface PendingUndo {
  groupId: string;
  ids: string[];
}

export const UNDO_WINDOW_MS = 10_000;
