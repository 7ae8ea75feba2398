/**
 * Reusable response text: the six built-in blocks, the agency's own, the list the library shows,
 * and the AI-drafted letters waiting for a person (read leniently, opened in the composer).
 */
import type { ExemptionEntry } from './exemption-catalog';
import { isRecord } from './json-value';
import type { LetterComposerPrefill } from './letter-composer';
import type { CannedResponse } from './records';
import { LETTER_KIND_LABELS } from './vocabularies';

export const CANNED_CATEGORY_LABELS = {
  denial: 'Denial',
  clarification: 'Clarification',
  referral: 'Referral',
  duplicate: 'Duplicate',
  fee: 'Fee',
  campaign: 'Campaign',
  other: 'General',
} as const;
export type CannedCategory = keyof typeof CANNED_CATEGORY_LABELS;

/** A stored category, or `other` for anything outside the seven. */
export function cannedCategory(value: string | null | undefined): CannedCategory {
  return value && Object.prototype.hasOwnProperty.call(CANNED_CATEGORY_LABELS, value)
    ? (value as CannedCategory)
    : 'other';
}

export interface LibraryBlock {
  id: string;
  title: string;
  body: string;
  category: CannedCategory;
  system: boolean;
  defaultKey?: string;
}

const builtIn = (
  key: string,
  title: string,
  category: CannedCategory,
  body: string,
): LibraryBlock => ({ id: `default:${key}`, title, body, category, system: true, defaultKey: key });

export const BUILT_IN_BLOCKS: readonly LibraryBlock[] = [
  builtIn(
    'not-an-agency-record',
    'Not an agency record',
    'denial',
    'Thank you for your request dated {{request_date}}. After review, the information you have requested is not a record maintained by this agency within the meaning of the Freedom of Information Law. Accordingly, we have no responsive records to provide. If you believe this agency does maintain such records, please reply with any additional detail that may help us locate them.',
  ),
  builtIn(
    'too-vague-clarify',
    'Request too vague — please clarify',
    'clarification',
    'Thank you for your request dated {{request_date}}. As written, your request does not reasonably describe the records sought, which prevents us from conducting a meaningful search. Please clarify by identifying {{clarification_needed}} (for example, a date range, subject matter, or department). Note: the statutory response clock pauses until we receive a request that reasonably describes the records.',
  ),
  builtIn(
    'available-publicly',
    'Available publicly at X',
    'referral',
    'Thank you for your request dated {{request_date}}. The records you seek are already publicly available at {{public_location}}. You may access them there directly. If you are unable to obtain the records from that source, please let us know and we will assist further.',
  ),
  builtIn(
    'duplicate-request',
    'Duplicate of request #Y',
    'duplicate',
    'Thank you for your request dated {{request_date}}. This request appears to duplicate your earlier request {{original_request_id}}, which {{original_status}}. We will continue to process the original request and will not open a separate file for this submission. If this is a distinct request, please reply describing how it differs.',
  ),
  builtIn(
    'fee-prepayment-required',
    'Fee prepayment required',
    'fee',
    'Thank you for your request dated {{request_date}}. The estimated fee to fulfill this request is {{fee_amount}}, covering {{fee_basis}}. Payment is required before the records are prepared and released. Upon receipt of payment, we will proceed. Please note that the response period is tolled while prepayment is outstanding.',
  ),
  builtIn(
    'campaign-bulk-response',
    'Campaign bulk response',
    'campaign',
    'Thank you for your request dated {{request_date}}. This agency has received a number of substantially identical requests regarding {{campaign_subject}}. A single uniform response is being issued to all such requests: {{campaign_disposition}}. This response addresses your request in full.',
  ),
];

export type StoredBlock = Pick<
  CannedResponse,
  'id' | 'title' | 'body' | 'category' | 'active' | 'order' | 'sourceDefaultKey'
>;

/**
 * The library: built-in blocks the agency has not copied (a copy, even an inactive one, takes
 * the built-in's place), then the agency's active blocks by order (unordered last), then title.
 */
export function libraryBlocks(stored: readonly StoredBlock[]): LibraryBlock[] {
  const copied = new Set(stored.map((b) => b.sourceDefaultKey).filter(Boolean));
  const own = stored
    .filter((b) => b.active !== false)
    .sort(
      (a, b) =>
        (a.order ?? Number.POSITIVE_INFINITY) - (b.order ?? Number.POSITIVE_INFINITY) ||
        a.title.localeCompare(b.title),
    )
    .map((b): LibraryBlock => ({
      id: b.id,
      title: b.title,
      body: b.body ?? '',
      category: cannedCategory(b.category),
      system: false,
    }));
  return [...BUILT_IN_BLOCKS.filter((b) => !copied.has(b.defaultKey)), ...own];
}

/** The editor's state; `id` is absent for a new block. */
export interface BlockDraft {
  id?: string;
  title: string;
  category: CannedCategory;
  body: string;
  sourceDefaultKey?: string;
}

export const EMPTY_DRAFT: BlockDraft = { title: '', category: 'other', body: '' };

/** A built-in block as a new block of the agency's own. */
export function copyOfBuiltIn(block: LibraryBlock): BlockDraft {
  return {
    title: block.title,
    category: block.category,
    body: block.body,
    ...(block.defaultKey ? { sourceDefaultKey: block.defaultKey } : {}),
  };
}

export const AI_DRAFT_DISCLAIMER =
  'AI-drafted for your review only. This is a SUGGESTED draft to save typing — not a decision and not a sent letter. You edit every word and decide what to send; nothing is dispatched until you send it yourself.';

export interface LetterDraft {
  templateKind: string;
  subject: string;
  body: string;
  suggestedCannedCategory: CannedCategory | null;
  citedExemptionIds: string[];
  disclaimer: string;
}

export interface DraftProvenance {
  modelId: string;
  promptVersion: string;
  confidence: number;
}

function parsed(value: unknown): unknown {
  if (typeof value !== 'string') return value;
  try {
    return JSON.parse(value) as unknown;
  } catch {
    return undefined;
  }
}

const text = (v: unknown): string => (typeof v === 'string' ? v : '');

/** A draft's content, with defaults for whatever is missing or unusable. */
export function readLetterDraft(value: unknown): LetterDraft {
  const doc = parsed(value);
  const d = isRecord(doc) ? doc : {};
  const category = text(d.suggestedCannedCategory);
  return {
    templateKind: text(d.templateKind) || 'custom',
    subject: text(d.subject),
    body: text(d.body),
    suggestedCannedCategory: category ? cannedCategory(category) : null,
    citedExemptionIds: Array.isArray(d.citedExemptionIds)
      ? d.citedExemptionIds.filter((x): x is string => typeof x === 'string' && x.trim() !== '')
      : [],
    disclaimer: text(d.disclaimer) || AI_DRAFT_DISCLAIMER,
  };
}

/** Who wrote a draft; null unless both the model and the prompt version are named. */
export function readDraftProvenance(value: unknown): DraftProvenance | null {
  const doc = parsed(value);
  if (!isRecord(doc)) return null;
  const modelId = text(doc.modelId);
  const promptVersion = text(doc.promptVersion);
  if (!modelId || !promptVersion) return null;
  return {
    modelId,
    promptVersion,
    confidence: typeof doc.confidence === 'number' ? doc.confidence : 0,
  };
}

/** "fee-estimate" → "Fee estimate". */
export function humanizeKind(kind: string): string {
  const words = kind.replace(/[-_]+/g, ' ').trim();
  return words ? words.charAt(0).toUpperCase() + words.slice(1) : words;
}

/**
 * What "Open in composer" hands the request page: a known letter kind (else an acknowledgment),
 * the subject, no values, and the letter paragraphs of the cited exemptions that have one.
 * The draft's body stays behind: the composer writes its own from the template.
 */
export function composerPrefillOf(
  draft: LetterDraft,
  catalog: ReadonlyMap<string, ExemptionEntry>,
): Required<LetterComposerPrefill> {
  const refs: string[] = [];
  for (const id of draft.citedExemptionIds) {
    const ref = catalog.get(id)?.paragraphRef;
    if (ref && !refs.includes(ref)) refs.push(ref);
  }
  return {
    templateKind: Object.prototype.hasOwnProperty.call(LETTER_KIND_LABELS, draft.templateKind)
      ? draft.templateKind
      : 'acknowledgment',
    subject: draft.subject,
    values: {},
    exemptionRefs: refs,
  };
}

/** The subject, a blank line and the body; the body alone without a subject. */
export function draftClipboardText(draft: LetterDraft): string {
  return draft.subject ? `${draft.subject}\n\n${draft.body}` : draft.body;
}
