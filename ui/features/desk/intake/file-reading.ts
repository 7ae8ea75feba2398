/**
 * Reading a dropped file into the intake form: the plain import (e-mail
 * message or PDF, with text recognition for a scan) and the AI draft path.
 */
import { UserFacingError } from '../../../shared/data/errors';
import { cutImportedText, draftSizeProblem, droppedKind, importSizeProblem } from './dropped-file';
import { readEmailImport, type EmailImport } from './email-import';
import {
  draftArtifact,
  draftKey,
  formWithDraft,
  formWithoutDraft,
  readIntakeDraft,
} from './intake-draft';
import type { IntakeForm } from './intake-form';
import { extractDraft, recognizeText } from './intake-backend';
import { readPdfText } from './pdf-text';
import { isReadableText } from './readable-text';

export interface ReadingDeps {
  pdfText: (bytes: ArrayBuffer) => Promise<string>;
  recognize: (file: Blob) => Promise<string>;
}

const DEFAULT_DEPS: ReadingDeps = { pdfText: readPdfText, recognize: recognizeText };

/** What a file gave; absent fields were not found. */
export type ImportedFields = Partial<EmailImport>;

/**
 * The plain import. A PDF's text layer is used when it has any text, else
 * the scan goes to text recognition; an e-mail gives its sender, text and
 * date; any other file gives nothing.
 */
export async function readImportedFile(
  file: File,
  zone: string,
  deps: ReadingDeps = DEFAULT_DEPS,
): Promise<ImportedFields> {
  const tooLarge = importSizeProblem(file.size);
  if (tooLarge) throw new UserFacingError(tooLarge);
  const kind = droppedKind(file);
  if (kind === 'pdf') {
    let text = await deps.pdfText(await file.arrayBuffer());
    if (text === '') text = await deps.recognize(file);
    return text === '' ? {} : { requestText: cutImportedText(text) };
  }
  if (kind === 'email') return readEmailImport(await file.text(), zone);
  return {};
}

/** The form after a plain import: what was found, the channel set to e-mail. */
export function formWithImport(form: IntakeForm, found: ImportedFields): IntakeForm {
  const next: IntakeForm = { ...form, channel: 'email' };
  if (found.name) next.requesterName = found.name;
  if (found.email) next.requesterEmail = found.email;
  if (found.requestText) next.requestText = found.requestText;
  if (found.received) {
    next.receivedDate = found.received.date;
    next.receivedTime = found.received.time;
  }
  return next;
}

/**
 * The text sent for extraction. A PDF is read through its text layer; when
 * that is not readable, text recognition is tried and used when it gives
 * anything (its failure is ignored).
 */
async function draftText(file: File, deps: ReadingDeps): Promise<string> {
  if (droppedKind(file) !== 'pdf') return cutImportedText(await file.text());
  const layer = cutImportedText(await deps.pdfText(await file.arrayBuffer()));
  if (isReadableText(layer)) return layer;
  try {
    const recognised = await deps.recognize(file);
    return recognised !== '' ? recognised : layer;
  } catch (error) {
    console.warn('[intake] text recognition for the draft failed', error);
    return layer;
  }
}

export type DraftStart =
  { kind: 'draft'; draftId: string; form: IntakeForm } | { kind: 'declined'; form: IntakeForm };

/** The AI draft path: extraction, then the drafted form, or the plain text when the backend declines. */
export async function startDraftFromFile(
  file: File,
  tenantId: string | null,
  form: IntakeForm,
  deps: ReadingDeps = DEFAULT_DEPS,
): Promise<DraftStart> {
  const tooLarge = draftSizeProblem(file.size);
  if (tooLarge) throw new UserFacingError(tooLarge);
  if (!tenantId) throw new Error('no tenant on session');
  const text = await draftText(file, deps);
  const artifact = draftArtifact(file.name, tenantId, draftKey(Date.now(), Math.random));
  const draft = await extractDraft(text, artifact);
  if (!draft) return { kind: 'declined', form: formWithoutDraft(form, text) };
  return {
    kind: 'draft',
    draftId: draft.id,
    form: formWithDraft(form, readIntakeDraft(draft.extractionJson)),
  };
}
