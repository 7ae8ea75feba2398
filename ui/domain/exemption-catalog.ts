/**
 * The exemption catalog: the statute pack's built-in exemptions, each with its
 * letter paragraph, followed by the agency's own.
 */
import { builtInStatute } from './built-in-pack';
import { letterTemplatePack, type LetterTemplatePack } from './letter-templates';
import type { Exemption } from './records';
import type { StatutePack } from './statute-pack';

export interface ExemptionEntry {
  id: string;
  label: string;
  citation: string;
  notes?: string;
  /** Key of the letter paragraph; only built-in entries have one. */
  paragraphRef?: string;
  letterParagraph?: string;
  source: 'attorney-pack' | 'tenant-authored';
}

/**
 * The built-in entries, in pack order, each paragraph looked up by
 * `paragraphRef` in the letter-template pack (missing paragraph: no text).
 */
export function builtInExemptions(
  pack: StatutePack = builtInStatute(),
  letters: LetterTemplatePack = letterTemplatePack,
): ExemptionEntry[] {
  return pack.exemptions.map((e) => {
    const entry: ExemptionEntry = {
      id: e.id,
      label: e.label,
      citation: e.citation,
      paragraphRef: e.paragraphRef,
      source: 'attorney-pack',
    };
    if (e.notes !== undefined) entry.notes = e.notes;
    const paragraph = letters.exemptionParagraphs.find((p) => p.ref === e.paragraphRef);
    if (paragraph) entry.letterParagraph = paragraph.body;
    return entry;
  });
}

/** What the catalog reads of an agency-authored exemption. */
export type AgencyExemption = Pick<
  Exemption,
  'id' | 'label' | 'citation' | 'notes' | 'letterParagraph' | 'active'
>;

/** The agency's active exemptions as catalog entries (`active` false hides one). */
export function agencyExemptionEntries(records: readonly AgencyExemption[]): ExemptionEntry[] {
  return records
    .filter((r) => r.active !== false)
    .map((r) => {
      const entry: ExemptionEntry = {
        id: r.id,
        label: r.label,
        citation: r.citation ?? '',
        source: 'tenant-authored',
      };
      if (r.notes) entry.notes = r.notes;
      if (r.letterParagraph) entry.letterParagraph = r.letterParagraph;
      return entry;
    });
}

/** Built-in entries followed by the agency's. */
export function buildExemptionCatalog(agencyRecords: readonly AgencyExemption[]): ExemptionEntry[] {
  return [...builtInExemptions(), ...agencyExemptionEntries(agencyRecords)];
}

/** Entries by id, for `exemptionDisplay`. */
export function exemptionsById(entries: readonly ExemptionEntry[]): Map<string, ExemptionEntry> {
  return new Map(entries.map((e) => [e.id, e]));
}

/** "<citation> — <label>", or the id itself when the catalog does not hold it. */
export function exemptionDisplay(id: string, byId: ReadonlyMap<string, ExemptionEntry>): string {
  const entry = byId.get(id);
  return entry ? `${entry.citation} — ${entry.label}` : id;
}

/** Entries a letter may cite: those with a letter paragraph key. */
export function citableExemptions(entries: readonly ExemptionEntry[]): ExemptionEntry[] {
  return entries.filter((e) => e.paragraphRef);
}

/** Candidates sent to AI exemption suggestions: `id`, `label`, `citation`, complete entries only. */
export function exemptionCandidates(
  entries: readonly ExemptionEntry[],
): { id: string; label: string; citation: string }[] {
  return entries
    .filter((e) => e.id && e.label && e.citation)
    .map(({ id, label, citation }) => ({ id, label, citation }));
}
