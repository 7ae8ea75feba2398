/**
 * Merging letter templates: merge fields written `{{name}}`, the letterhead,
 * the cited exemptions' paragraphs, and whether a composition is ready.
 */
import { isRecord, readJsonField } from './json-value';
import {
  letterTemplatePack,
  type LetterTemplate,
  type LetterTemplatePack,
} from './letter-templates';
import type { LetterKind } from './vocabularies';

/** Names of letters, digits, `_`, `.` and `-`, with optional spaces inside the braces. */
const MERGE_FIELD = /\{\{\s*([A-Za-z0-9_.-]+)\s*\}\}/g;

export const EXEMPTION_PARAGRAPHS_FIELD = 'exemption_paragraphs';
export const LETTERHEAD_FIELDS = ['agency_name', 'agency_address', 'agency_footer'] as const;

export type MergeValues = Readonly<Record<string, string | null | undefined>>;

/** The distinct merge-field names of a template body, in order of first appearance. */
export function mergeFields(body: string): string[] {
  const names: string[] = [];
  for (const match of body.matchAll(MERGE_FIELD)) {
    const name = match[1];
    if (name !== undefined && !names.includes(name)) names.push(name);
  }
  return names;
}

/**
 * The body with every `{{name}}` replaced by its value; a missing or empty
 * value leaves the `{{name}}` text in place so the gap shows in the preview.
 */
export function mergeTemplate(body: string, values: MergeValues): string {
  return body.replace(MERGE_FIELD, (whole, name: string) => {
    const value = Object.prototype.hasOwnProperty.call(values, name) ? values[name] : undefined;
    return value === undefined || value === null || value === '' ? whole : value;
  });
}

/** The paragraph bodies for the refs, in the given order, unknown refs skipped, one blank line apart. */
export function exemptionParagraphsText(
  refs: readonly string[],
  pack: LetterTemplatePack = letterTemplatePack,
): string {
  return refs
    .map((ref) => pack.exemptionParagraphs.find((p) => p.ref === ref)?.body)
    .filter((body): body is string => body !== undefined)
    .join('\n\n');
}

/** The agency's letterhead (`letterheadJson`). */
export interface Letterhead {
  agencyName: string;
  address: string;
  footer: string;
}

/** Reads a stored letterhead; anything unusable gives empty texts. */
export function readLetterhead(value: unknown): Letterhead {
  const parsed = readJsonField(value);
  const text = (v: unknown) => (typeof v === 'string' ? v : '');
  if (!isRecord(parsed)) return { agencyName: '', address: '', footer: '' };
  return {
    agencyName: text(parsed.agencyName),
    address: text(parsed.address),
    footer: text(parsed.footer),
  };
}

export interface ComposedLetter {
  kind: LetterKind;
  subject: string;
  body: string;
}

/**
 * A letter from a template: letterhead fields overlaid by the user's values,
 * plus the cited exemptions' paragraphs, merged into the template body.
 */
export function composeLetter(
  template: LetterTemplate,
  letterhead: Partial<Letterhead> | null | undefined,
  exemptionRefs: readonly string[],
  subject: string,
  values: MergeValues,
  pack: LetterTemplatePack = letterTemplatePack,
): ComposedLetter {
  const merged: Record<string, string | null | undefined> = {
    agency_name: letterhead?.agencyName,
    agency_address: letterhead?.address,
    agency_footer: letterhead?.footer,
    ...values,
    [EXEMPTION_PARAGRAPHS_FIELD]: exemptionParagraphsText(exemptionRefs, pack),
  };
  return { kind: template.kind, subject, body: mergeTemplate(template.body, merged) };
}

/** The fields a user fills in: every merge field but the exemption paragraphs and the letterhead. */
export function fillInFields(template: LetterTemplate): string[] {
  return mergeFields(template.body).filter(
    (f) =>
      f !== EXEMPTION_PARAGRAPHS_FIELD && !(LETTERHEAD_FIELDS as readonly string[]).includes(f),
  );
}

/** "requester_name" → "Requester name": runs of `_` and `-` become a space, first letter upper-cased. */
export function fillInFieldLabel(name: string): string {
  const spaced = name.replace(/[_-]+/g, ' ');
  return spaced.charAt(0).toUpperCase() + spaced.slice(1);
}

/** Whether a template cites exemptions (denial, partial grant). */
export function needsExemptions(template: LetterTemplate): boolean {
  return mergeFields(template.body).includes(EXEMPTION_PARAGRAPHS_FIELD);
}

export const COMPOSER_TEXT = {
  draftNoticeTitle: 'Draft wording',
  draftNotice:
    'These letter templates are drafts pending legal review. Read every word before sending.',
  noTemplate: 'No template is available for that letter type.',
  noSubject: 'Add a subject for the letter.',
  fillIn: 'Fill in: ',
  noExemption: 'Pick at least one exemption to cite.',
  noRecipient: "Add the recipient's email address.",
  noExemptionChoices:
    'No exemptions with letter wording are available. Add one in your exemption settings.',
} as const;

/** The composer's state. */
export interface LetterComposition {
  templateKind: string;
  subject: string;
  values: MergeValues;
  exemptionRefs: readonly string[];
}

/** How another screen opens the request page with a prepared composition. */
export type LetterComposerPrefill = Partial<LetterComposition>;

export type Readiness = { ready: true } | { ready: false; message: string };

const blank = (v: string | null | undefined) => v === undefined || v === null || v.trim() === '';

/**
 * Whether a composition may be sent, and if not the first thing missing:
 * the template, the subject, the empty fill-in fields (as `{{name}}`), or an
 * exemption for letters that cite one. With `recipient` given (sending from
 * the request page) a blank recipient is checked first.
 */
export function letterReadiness(
  composition: LetterComposition,
  options: { recipient?: string | null; pack?: LetterTemplatePack } = {},
): Readiness {
  if ('recipient' in options && blank(options.recipient))
    return { ready: false, message: COMPOSER_TEXT.noRecipient };
  const pack = options.pack ?? letterTemplatePack;
  const template = pack.templates.find((t) => t.kind === composition.templateKind);
  if (!template) return { ready: false, message: COMPOSER_TEXT.noTemplate };
  if (blank(composition.subject)) return { ready: false, message: COMPOSER_TEXT.noSubject };
  const empty = fillInFields(template).filter((f) => blank(composition.values[f]));
  if (empty.length > 0) {
    return {
      ready: false,
      message: COMPOSER_TEXT.fillIn + empty.map((f) => `{{${f}}}`).join(', '),
    };
  }
  if (needsExemptions(template) && composition.exemptionRefs.length === 0) {
    return { ready: false, message: COMPOSER_TEXT.noExemption };
  }
  return { ready: true };
}
