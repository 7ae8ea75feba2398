/** The public form's checks before sending, in order; the first failing step is the only one shown. */
import {
  collectAnswers,
  formatErrors,
  missingRequired,
  type IntakeAnswers,
  type IntakeField,
} from '../../domain/agency-fields';
import type { PortalKey } from './i18n/catalog-en';
import type { SubmitInput } from './portal-api';

export const REQUESTER_TYPES: readonly { value: string; key: PortalKey }[] = [
  { value: '', key: 'reqtype.blank' },
  { value: 'citizen', key: 'reqtype.citizen' },
  { value: 'media', key: 'reqtype.media' },
  { value: 'attorney', key: 'reqtype.attorney' },
  { value: 'commercial', key: 'reqtype.commercial' },
  { value: 'other', key: 'reqtype.other' },
];

export interface FormValues {
  name: string;
  email: string;
  requesterType: string;
  records: string;
  answers: IntakeAnswers;
  token: string;
}

export type FormCheck =
  | { ok: true; input: SubmitInput }
  | {
      ok: false;
      /** A catalogue key, followed by agency texts (labels, pattern errors) when given. */
      key?: PortalKey;
      detail?: string;
      invalid: { name: boolean; records: boolean };
    };

export function checkForm(fields: readonly IntakeField[], v: FormValues): FormCheck {
  const name = v.name.trim();
  const records = v.records.trim();
  const none = { name: false, records: false };
  if (name === '' || records === '')
    return {
      ok: false,
      key: 'portal.error.missingFields',
      invalid: { name: name === '', records: records === '' },
    };
  const missing = missingRequired(fields, v.answers);
  if (missing.length > 0)
    return {
      ok: false,
      key: 'portal.error.customMissing',
      detail: missing.join(', '),
      invalid: none,
    };
  const formats = formatErrors(fields, v.answers);
  if (formats.length > 0) return { ok: false, detail: formats.join(' '), invalid: none };
  if (v.token === '') return { ok: false, key: 'portal.error.captcha', invalid: none };
  const answers = collectAnswers(fields, v.answers);
  return {
    ok: true,
    input: {
      requesterName: name,
      requesterEmail: v.email,
      requesterType: v.requesterType,
      sourceText: records,
      customFieldsJson: Object.keys(answers).length > 0 ? JSON.stringify(answers) : undefined,
      captchaToken: v.token,
    },
  };
}
