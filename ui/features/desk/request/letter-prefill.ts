/**
 * The prepared composition another screen may hand to the request page
 * through the navigation state (`letterComposerPrefill`). Anything malformed
 * is ignored.
 */
import { isRecord } from '../../../domain/json-value';
import type { LetterComposition } from '../../../domain/letter-composer';
import { LETTER_KIND_LABELS } from '../../../domain/vocabularies';

export const DEFAULT_COMPOSITION: LetterComposition = {
  templateKind: 'acknowledgment',
  subject: '',
  values: {},
  exemptionRefs: [],
};

/** The composition to start from: the prefill's usable parts over the default. */
export function readLetterPrefill(state: unknown): LetterComposition | null {
  if (!isRecord(state) || !isRecord(state.letterComposerPrefill)) return null;
  const prefill = state.letterComposerPrefill;
  const composition: LetterComposition = { ...DEFAULT_COMPOSITION };
  if (
    typeof prefill.templateKind === 'string' &&
    Object.prototype.hasOwnProperty.call(LETTER_KIND_LABELS, prefill.templateKind)
  ) {
    composition.templateKind = prefill.templateKind;
  }
  if (typeof prefill.subject === 'string') composition.subject = prefill.subject;
  if (isRecord(prefill.values)) {
    composition.values = Object.fromEntries(
      Object.entries(prefill.values).filter((e): e is [string, string] => typeof e[1] === 'string'),
    );
  }
  if (Array.isArray(prefill.exemptionRefs))
    composition.exemptionRefs = prefill.exemptionRefs.filter(
      (r): r is string => typeof r === 'string',
    );
  return composition;
}
