/**
 * The AI intake draft: reading the extraction leniently, the artifact
 * descriptor sent with an extraction request, and what a draft fills in.
 */
import { isRecord, readJsonField } from '../../../domain/json-value';
import type { IntakeForm } from './intake-form';

export const MEDIUM_CUES = ['electronic', 'paper', 'inspection', 'pickup', 'other'] as const;
export type MediumCue = (typeof MEDIUM_CUES)[number];

export interface IntakeDraft {
  requesterName?: string;
  requesterEmail?: string;
  requesterPhone?: string;
  subject?: string;
  recordsSought?: string;
  dateReceived?: string;
  departmentHints: string[];
  mediumCue?: MediumCue;
  feeCue?: string;
}

const TEXT_FIELDS = [
  'requesterName',
  'requesterEmail',
  'requesterPhone',
  'subject',
  'recordsSought',
  'dateReceived',
  'feeCue',
] as const;

/** Reads `extractionJson`; unusable parts are absent, never an error. */
export function readIntakeDraft(value: unknown): IntakeDraft {
  const parsed = readJsonField(value);
  const doc = isRecord(parsed) ? parsed : {};
  const draft: IntakeDraft = {
    departmentHints: Array.isArray(doc.departmentHints)
      ? doc.departmentHints.filter((h): h is string => typeof h === 'string' && h !== '')
      : [],
  };
  for (const key of TEXT_FIELDS) {
    const v = doc[key];
    if (typeof v === 'string' && v !== '') draft[key] = v;
  }
  const cue = doc.mediumCue;
  if (typeof cue === 'string' && (MEDIUM_CUES as readonly string[]).includes(cue))
    draft.mediumCue = cue as MediumCue;
  return draft;
}

/**
 * The form after a draft arrives: name and e-mail when present, channel
 * e-mail, and the subject and records sought as the request text. Phone,
 * date, department hints and cues are left for staff.
 */
export function formWithDraft(form: IntakeForm, draft: IntakeDraft): IntakeForm {
  return {
    ...form,
    requesterName: draft.requesterName ?? form.requesterName,
    requesterEmail: draft.requesterEmail ?? form.requesterEmail,
    channel: 'email',
    requestText: [draft.subject, draft.recordsSought]
      .filter((t): t is string => t !== undefined)
      .join('\n'),
  };
}

/** Form after the AI path declined: the text goes in only when the request text is still empty. */
export function formWithoutDraft(form: IntakeForm, fileText: string): IntakeForm {
  return {
    ...form,
    channel: 'email',
    requestText: form.requestText === '' ? fileText.slice(0, 4000) : form.requestText,
  };
}

/** Whether an edit of these fields marks a loaded draft as modified. */
export const DRAFT_TRACKED_FIELDS: readonly (keyof IntakeForm)[] = [
  'requesterName',
  'requesterEmail',
  'requesterType',
  'channel',
  'requestText',
];

/** `<ms>-<8 base-36 characters>`; the random source is passed in so tests can fix it. */
export function draftKey(nowMs: number, random: () => number): string {
  let suffix = '';
  for (let i = 0; i < 8; i += 1) suffix += Math.floor(random() * 36).toString(36);
  return `${nowMs}-${suffix}`;
}

export interface DraftArtifact {
  name: string;
  storageKey: string;
  channel: 'email';
}

/** The descriptor of a dropped file: its name made path-free and cut to 200 characters. */
export function draftArtifact(fileName: string, tenantId: string, key: string): DraftArtifact {
  const name = fileName.replace(/[/\\]/g, '_').slice(0, 200);
  return { name, storageKey: `tenant/${tenantId}/intake/draft/${key}/${name}`, channel: 'email' };
}
