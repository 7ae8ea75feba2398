/**
 * The fields of the new request that intake creates. The backend takes them
 * in one call: it links the requester's profile by e-mail, computes the clock
 * and its dates itself from the arrival and the events, and creates the
 * attached files' nodes. Intake sends no dates of its own: the deadline shown
 * on the form is a preview of the same computation.
 */
import type { IntakeForm } from './intake-form';

export interface NewRequestFields {
  displayId: string;
  status: 'intake';
  requesterName: string;
  requesterEmail?: string;
  requesterType: string;
  channel: string;
  sourceText: string;
  arrivalAt: string;
  clockEventsJson: string;
  appealed: false;
  customFieldsJson?: string;
  /** JSON list of the files to attach (no department branch). */
  filesJson?: string;
}

/** A file that goes with the new request; its bytes are uploaded once the request exists. */
export interface IntakeFile {
  name: string;
  contentType?: string;
  size: number;
  channel: 'email';
}

/** The file entry intake sends for a kept file. */
export function intakeFileOf(file: Pick<File, 'name' | 'type' | 'size'>): IntakeFile {
  return {
    name: file.name,
    ...(file.type ? { contentType: file.type } : {}),
    size: file.size,
    channel: 'email',
  };
}

/**
 * Builds the request from the form, its number, arrival instant, collected
 * agency answers and files to attach (each omitted when empty).
 */
export function newRequestFields(args: {
  form: IntakeForm;
  displayId: string;
  arrivalAt: string;
  answers: Record<string, string | true>;
  files?: readonly IntakeFile[];
}): NewRequestFields {
  const { form } = args;
  const fields: NewRequestFields = {
    displayId: args.displayId,
    status: 'intake',
    requesterName: form.requesterName.trim(),
    requesterType: form.requesterType,
    channel: form.channel,
    sourceText: form.requestText.trim(),
    arrivalAt: args.arrivalAt,
    clockEventsJson: '[]',
    appealed: false,
  };
  const email = form.requesterEmail.trim();
  if (email !== '') fields.requesterEmail = email;
  if (Object.keys(args.answers).length > 0) fields.customFieldsJson = JSON.stringify(args.answers);
  if (args.files && args.files.length > 0) fields.filesJson = JSON.stringify(args.files);
  return fields;
}
