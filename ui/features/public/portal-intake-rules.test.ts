import { describe, expect, it } from 'vitest';
import { readIntakeFields } from '../../domain/agency-fields';
import { checkForm, type FormValues } from './portal-intake-rules';

const fields = readIntakeFields({
  v: 1,
  fields: [
    { key: 'zip', label: 'ZIP', type: 'text', pattern: '^\\d{5}(-\\d{4})?$' },
    { key: 'agree', label: 'I agree', type: 'checkbox', required: true },
    { key: 'old', label: 'Old', type: 'text', required: true, enabled: false },
  ],
});
const filled: FormValues = {
  name: 'Ana',
  email: '',
  requesterType: '',
  records: 'Minutes',
  answers: { agree: true },
  token: 'tok',
};

describe('checkForm', () => {
  it.each([
    [
      'both empty',
      { name: '  ', records: '' },
      'portal.error.missingFields',
      { name: true, records: true },
    ],
    [
      'name only spaces',
      { name: '   ' },
      'portal.error.missingFields',
      { name: true, records: false },
    ],
    [
      'required checkbox unticked',
      { answers: {} },
      'portal.error.customMissing',
      { name: false, records: false },
    ],
    ['no token', { token: '' }, 'portal.error.captcha', { name: false, records: false }],
  ] as const)('%s', (_name, change, key, invalid) => {
    const result = checkForm(fields, { ...filled, ...change });
    expect(result).toMatchObject({ ok: false, key, invalid });
  });

  it('names the missing labels and the pattern failures with the label', () => {
    expect(checkForm(fields, { ...filled, answers: {} })).toMatchObject({ detail: 'I agree' });
    expect(checkForm(fields, { ...filled, answers: { agree: true, zip: '123' } })).toMatchObject({
      ok: false,
      detail: 'ZIP is not in the expected format',
    });
  });

  it('sends only the answers given, and none when there are none', () => {
    const ok = checkForm(fields, { ...filled, answers: { agree: true, zip: ' 12345 ' } });
    expect(ok).toMatchObject({ ok: true });
    if (ok.ok)
      expect(JSON.parse(ok.input.customFieldsJson ?? '')).toEqual({ agree: true, zip: '12345' });
    const noFields = checkForm([], filled);
    expect(noFields.ok && noFields.input.customFieldsJson).toBeUndefined();
  });
});
