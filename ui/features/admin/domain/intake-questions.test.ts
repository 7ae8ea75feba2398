import { describe, expect, it } from 'vitest';
import {
  blankQuestion,
  editorQuestions,
  formatOf,
  intakeFieldsPayload,
  keyFromLabel,
  moveQuestion,
  QUESTION_TEMPLATES,
  questionFromTemplate,
  schemaProblem,
  storedQuestions,
  withFormat,
  withLabel,
  withType,
  type EditorQuestion,
  type StoredQuestion,
} from './intake-questions';

const question = (over: Partial<EditorQuestion> = {}): EditorQuestion => ({
  ...blankQuestion([]),
  key: 'zip',
  label: 'ZIP',
  ...over,
});

describe('keys', () => {
  it.each([
    ['  Mailing Address ', 'mailing_address'],
    ['ZIP / postal code', 'zip_postal_code'],
    ['2nd phone', 'f_2nd_phone'],
    ['¿Qué?', 'qu'],
    ['***', ''],
  ])('%j gives the key %j', (label, key) => {
    expect(keyFromLabel(label)).toBe(key);
  });

  it('a new question follows its label; a saved one keeps its key', () => {
    const fresh = question({ key: 'field' });
    expect(withLabel(fresh, 'Case number', []).key).toBe('case_number');
    expect(withLabel(fresh, '!!', []).key).toBe('field');
    const saved = question({ key: 'zip' });
    expect(withLabel(saved, 'Postal code', ['zip'])).toMatchObject({
      key: 'zip',
      label: 'Postal code',
    });
  });

  it('new questions and templates take the first free key', () => {
    const taken = [question({ key: 'field' }), question({ key: 'field_1' })];
    expect(blankQuestion(taken).key).toBe('field_2');
    const zip = QUESTION_TEMPLATES.find((t) => t.key === 'zip')!;
    const added = questionFromTemplate(zip, [question({ key: 'zip' })]);
    expect(added).toMatchObject({ key: 'zip_1', enabled: false, required: false });
    expect(added.pattern).toBe('^\\d{5}(-\\d{4})?$');
  });
});

describe('answer formats', () => {
  it('a preset sets its message only when the question has none', () => {
    const phone = withFormat(question(), 'phone');
    expect(phone).toMatchObject({ patternError: 'Enter a valid phone number' });
    expect(formatOf(phone)).toBe('phone');
    expect(withFormat(question({ patternError: 'Ours' }), 'zip').patternError).toBe('Ours');
    expect(withFormat(phone, 'any')).toMatchObject({ pattern: '', patternError: '' });
    const custom = withFormat(question(), 'custom');
    expect(formatOf(custom)).toBe('custom');
    expect(formatOf(question({ pattern: '^[A-Z]+$' }))).toBe('custom');
  });

  it('turning a question into yes/no drops its format', () => {
    expect(withType(withFormat(question(), 'zip'), 'checkbox')).toMatchObject({
      type: 'checkbox',
      pattern: '',
      patternError: '',
    });
  });
});

describe('stored form', () => {
  it('rewrites order to position and keeps only what is set', () => {
    const list = [
      question({ key: 'format', label: 'Format', type: 'select', optionsText: ' pdf, ,paper ' }),
      question({ key: 'note', label: 'Note', type: 'text', optionsText: 'ignored', helpText: ' ' }),
      question({ key: 'zip', pattern: '^\\d{5}$', patternError: '  ', helpText: '5 digits' }),
    ];
    expect(storedQuestions(moveQuestion(list, 2, -1))).toEqual([
      {
        key: 'format',
        label: 'Format',
        type: 'select',
        required: false,
        enabled: true,
        order: 0,
        options: ['pdf', 'paper'],
      },
      {
        key: 'zip',
        label: 'ZIP',
        type: 'text',
        required: false,
        enabled: true,
        order: 1,
        helpText: '5 digits',
        pattern: '^\\d{5}$',
      },
      { key: 'note', label: 'Note', type: 'text', required: false, enabled: true, order: 2 },
    ]);
  });

  it('reads back what it wrote', () => {
    const list = [
      question({
        key: 'agree',
        label: 'I agree',
        type: 'checkbox',
        required: true,
        enabled: false,
      }),
      question({ pattern: '^\\d{5}$', patternError: 'Five digits' }),
    ];
    expect(editorQuestions(intakeFieldsPayload(list))).toEqual(list);
  });
});

describe('schema check', () => {
  const f = (over: Partial<StoredQuestion>): StoredQuestion => ({
    key: 'zip',
    label: 'ZIP',
    type: 'text',
    required: false,
    enabled: true,
    order: 0,
    ...over,
  });
  it.each([
    [
      [f({ key: 'Zip' })],
      'field key "Zip" must be lowercase letters, digits, or underscores and start with a letter',
    ],
    [[f({}), f({ label: 'Postcode' })], 'two fields share the key "zip"'],
    [[f({ label: '  ' })], 'field "zip" needs a label'],
    [[f({ type: 'radio' })], 'field "zip" has an unknown type'],
    [[f({ type: 'select', label: 'Format' })], 'select field "Format" needs at least one option'],
    [
      [f({ type: 'checkbox', pattern: 'x' })],
      'field "ZIP" is a checkbox and cannot have a validation pattern',
    ],
    [
      [f({ pattern: 'a'.repeat(201) })],
      'validation pattern for "ZIP" is too long (max 200 characters)',
    ],
    [[f({ pattern: '(' })], 'validation pattern for "ZIP" is not a valid regular expression'],
    [
      [f({ key: '', label: '' })],
      'field key "" must be lowercase letters, digits, or underscores and start with a letter',
    ],
    [[f({ pattern: 'a'.repeat(200), type: 'select', options: ['a'] })], null],
  ])('%#', (fields, message) => {
    expect(schemaProblem(fields)).toBe(message);
  });

  it('refuses to build a payload that breaks the schema', () => {
    expect(() => intakeFieldsPayload([question(), question()])).toThrow(
      'two fields share the key "zip"',
    );
  });
});
