/**
 * A campaign answer in progress, remembered on this workstation so that a
 * closed tab or a restart can pick it up where it stopped: the composition and
 * the members already answered. The backend sends each member a letter only
 * once, so a member answered just before the stop is never answered twice.
 */
import type { LetterComposition } from '../../domain/letter-composer';

export interface AnswerMemory {
  v: 1;
  groupId: string;
  composition: LetterComposition;
  answered: string[];
}

const keyOf = (groupId: string) => `tavrimo.campaignAnswer.${groupId}`;

const isText = (v: unknown): v is string => typeof v === 'string';

/** The remembered answer of a campaign; null when none or unreadable. */
export function recallAnswer(storage: Storage, groupId: string): AnswerMemory | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(storage.getItem(keyOf(groupId)) ?? 'null');
  } catch {
    return null;
  }
  if (typeof parsed !== 'object' || parsed === null) return null;
  const doc = parsed as Record<string, unknown>;
  const c = doc.composition as Record<string, unknown> | undefined;
  if (doc.v !== 1 || doc.groupId !== groupId || typeof c !== 'object' || c === null) return null;
  if (!isText(c.templateKind) || !isText(c.subject)) return null;
  const values =
    typeof c.values === 'object' && c.values !== null
      ? Object.fromEntries(Object.entries(c.values).filter(([, v]) => isText(v)))
      : {};
  const refs = Array.isArray(c.exemptionRefs) ? c.exemptionRefs.filter(isText) : [];
  const answered = Array.isArray(doc.answered) ? doc.answered.filter(isText) : [];
  return {
    v: 1,
    groupId,
    composition: { templateKind: c.templateKind, subject: c.subject, values, exemptionRefs: refs },
    answered,
  };
}

export function rememberAnswer(storage: Storage, memory: AnswerMemory): void {
  try {
    storage.setItem(keyOf(memory.groupId), JSON.stringify(memory));
  } catch (e) {
    // A full or blocked storage only loses the resume point; the backend still sends once.
    console.warn('[campaigns] could not remember the answer in progress', e);
  }
}

export function forgetAnswer(storage: Storage, groupId: string): void {
  try {
    storage.removeItem(keyOf(groupId));
  } catch {
    // Nothing to forget when storage is unavailable.
  }
}
