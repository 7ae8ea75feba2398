/**
 * The agency's extra request-form questions as the Settings editor holds
 * them: templates and answer formats, keys made from labels, the stored form
 * written at save, and the schema check that runs before it is sent.
 */
import { UserFacingError } from '../../../shared/data/errors';
import {
  INTAKE_FIELD_TYPES,
  readIntakeFields,
  type IntakeField,
  type IntakeFieldType,
} from '../../../domain/agency-fields';

/** One question in the editor; texts stay as typed until the save writes the stored form. */
export interface EditorQuestion {
  key: string;
  label: string;
  type: string;
  required: boolean;
  enabled: boolean;
  helpText: string;
  /** The choices as typed, comma-separated. */
  optionsText: string;
  pattern: string;
  patternError: string;
  /** The administrator chose "Custom pattern" (the pattern input shows even while empty). */
  customFormat: boolean;
}

/** A question as stored: the form the intake reads, with the type left as written. */
export type StoredQuestion = Omit<IntakeField, 'type'> & { type: string };

export const ANSWER_TYPES: readonly [IntakeFieldType, string][] = [
  ['text', 'Short text'],
  ['textarea', 'Long text'],
  ['select', 'Choose from a list'],
  ['checkbox', 'Yes / no'],
  ['date', 'Date'],
  ['number', 'Number'],
];

const EMAIL_PATTERN = '^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$';
const PHONE_PATTERN = '^[+(]?[\\d\\s().-]{7,20}$';
const STATE_PATTERN = '^[A-Za-z]{2}$';
const ZIP_PATTERN = '^\\d{5}(-\\d{4})?$';
const EXAMPLE_ADDRESS = 'name@example.org';

export interface FormatPreset {
  key: string;
  label: string;
  pattern: string;
  patternError: string;
}

export const FORMAT_PRESETS: readonly FormatPreset[] = [
  {
    key: 'zip',
    label: 'US ZIP code (e.g. 12345 or 12345-6789)',
    pattern: ZIP_PATTERN,
    patternError: 'Enter a 5-digit ZIP code (optionally ZIP+4, e.g. 12345-6789)',
  },
  {
    key: 'phone',
    label: 'US phone number',
    pattern: PHONE_PATTERN,
    patternError: 'Enter a valid phone number',
  },
  {
    key: 'email',
    label: 'Email address',
    pattern: EMAIL_PATTERN,
    patternError: `Enter a valid email address (${EXAMPLE_ADDRESS})`,
  },
  {
    key: 'state',
    label: 'Two-letter US state code (e.g. NY)',
    pattern: STATE_PATTERN,
    patternError: 'Enter a two-letter state code (e.g. NY)',
  },
  {
    key: 'whole_number',
    label: 'Whole number (digits only)',
    pattern: '^\\d+$',
    patternError: 'Enter a whole number (digits only)',
  },
  {
    key: 'date',
    label: 'Date (MM/DD/YYYY)',
    pattern: '^\\d{2}/\\d{2}/\\d{4}$',
    patternError: 'Enter a date as MM/DD/YYYY',
  },
];

export interface QuestionTemplate {
  key: string;
  label: string;
  type: IntakeFieldType;
  helpText?: string;
  pattern?: string;
  patternError?: string;
}

export const QUESTION_TEMPLATES: readonly QuestionTemplate[] = [
  {
    key: 'mailing_address',
    label: 'Mailing address',
    type: 'textarea',
    helpText: 'Street, city, state, ZIP',
  },
  {
    key: 'email',
    label: 'Email address',
    type: 'text',
    pattern: EMAIL_PATTERN,
    patternError: `Enter a valid email address (${EXAMPLE_ADDRESS})`,
  },
  {
    key: 'phone',
    label: 'Phone number',
    type: 'text',
    helpText: 'Digits, spaces, () + - allowed',
    pattern: PHONE_PATTERN,
    patternError: 'Enter a valid phone number',
  },
  { key: 'city', label: 'City', type: 'text' },
  {
    key: 'state',
    label: 'State',
    type: 'text',
    helpText: 'Two-letter US state code (e.g. NY)',
    pattern: STATE_PATTERN,
    patternError: 'Enter a two-letter state code (e.g. NY)',
  },
  {
    key: 'zip',
    label: 'ZIP / postal code',
    type: 'text',
    helpText: '5 digits, optional +4 (e.g. 12345 or 12345-6789)',
    pattern: ZIP_PATTERN,
    patternError: 'Enter a 5-digit ZIP (optionally ZIP+4, e.g. 12345-6789)',
  },
];

const KEY = /^[a-z][a-z0-9_]*$/;

/** A key made from a label, or "" when none can be made. */
export function keyFromLabel(label: string): string {
  let key = label
    .trim()
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '_')
    .replace(/^_+|_+$/g, '');
  if (/^[0-9]/.test(key)) key = `f_${key}`;
  return KEY.test(key) ? key : '';
}

/** `base`, or `base_1`, `base_2`, … — the first not already used. */
export function freeKey(base: string, questions: readonly Pick<EditorQuestion, 'key'>[]): string {
  const used = new Set(questions.map((q) => q.key));
  if (!used.has(base)) return base;
  for (let n = 1; ; n += 1) if (!used.has(`${base}_${n}`)) return `${base}_${n}`;
}

/** "any", a preset's key, or "custom". */
export function formatOf(q: Pick<EditorQuestion, 'pattern' | 'customFormat'>): string {
  if (q.customFormat) return 'custom';
  if (q.pattern.trim() === '') return 'any';
  return FORMAT_PRESETS.find((p) => p.pattern === q.pattern)?.key ?? 'custom';
}

/** The question after choosing a format in the editor. */
export function withFormat(q: EditorQuestion, format: string): EditorQuestion {
  if (format === 'any') return { ...q, pattern: '', patternError: '', customFormat: false };
  if (format === 'custom') return { ...q, customFormat: true };
  const preset = FORMAT_PRESETS.find((p) => p.key === format);
  if (!preset) return q;
  return {
    ...q,
    pattern: preset.pattern,
    patternError: q.patternError === '' ? preset.patternError : q.patternError,
    customFormat: false,
  };
}

/** A new label; a question not saved before takes the key the label gives, when it gives one. */
export function withLabel(
  q: EditorQuestion,
  label: string,
  savedKeys: readonly string[],
): EditorQuestion {
  if (savedKeys.includes(q.key)) return { ...q, label };
  const key = keyFromLabel(label);
  return { ...q, label, key: key === '' ? q.key : key };
}

/** A new answer type; a yes/no question cannot keep an answer format. */
export function withType(q: EditorQuestion, type: string): EditorQuestion {
  if (type !== 'checkbox') return { ...q, type };
  return { ...q, type, pattern: '', patternError: '', customFormat: false };
}

export function blankQuestion(questions: readonly EditorQuestion[]): EditorQuestion {
  return {
    key: freeKey('field', questions),
    label: '',
    type: 'text',
    required: false,
    enabled: true,
    helpText: '',
    optionsText: '',
    pattern: '',
    patternError: '',
    customFormat: false,
  };
}

/** A template's question, turned off and optional, with a key no other question has. */
export function questionFromTemplate(
  template: QuestionTemplate,
  questions: readonly EditorQuestion[],
): EditorQuestion {
  return {
    key: freeKey(template.key, questions),
    label: template.label,
    type: template.type,
    required: false,
    enabled: false,
    helpText: template.helpText ?? '',
    optionsText: '',
    pattern: template.pattern ?? '',
    patternError: template.patternError ?? '',
    customFormat: false,
  };
}

/** The stored schema read leniently into editor questions. */
export function editorQuestions(value: unknown): EditorQuestion[] {
  return readIntakeFields(value).map((f) => ({
    key: f.key,
    label: f.label,
    type: f.type,
    required: f.required,
    enabled: f.enabled,
    helpText: f.helpText ?? '',
    optionsText: (f.options ?? []).join(', '),
    pattern: f.pattern ?? '',
    patternError: f.patternError ?? '',
    customFormat: false,
  }));
}

export function splitOptions(text: string): string[] {
  return text
    .split(',')
    .map((o) => o.trim())
    .filter((o) => o !== '');
}

/** The stored form of each question, `order` rewritten to its position. */
export function storedQuestions(questions: readonly EditorQuestion[]): StoredQuestion[] {
  return questions.map((q, order) => {
    const stored: StoredQuestion = {
      key: q.key,
      label: q.label,
      type: q.type,
      required: q.required,
      enabled: q.enabled,
      order,
    };
    if (q.helpText.trim() !== '') stored.helpText = q.helpText;
    const options = splitOptions(q.optionsText);
    if (q.type === 'select' && options.length > 0) stored.options = options;
    const patterned = q.pattern.trim() !== '';
    if (patterned) stored.pattern = q.pattern;
    if (patterned && q.patternError.trim() !== '') stored.patternError = q.patternError;
    return stored;
  });
}

function compiles(pattern: string): boolean {
  try {
    new RegExp(pattern);
    return true;
  } catch {
    return false;
  }
}

/** The first schema problem, fields in order and checks per field in order; null when none. */
export function schemaProblem(questions: readonly StoredQuestion[]): string | null {
  const seen = new Set<string>();
  for (const q of questions) {
    const key = `"${q.key}"`;
    const label = `"${q.label}"`;
    if (!KEY.test(q.key))
      return `field key ${key} must be lowercase letters, digits, or underscores and start with a letter`;
    if (seen.has(q.key)) return `two fields share the key ${key}`;
    seen.add(q.key);
    if (q.label.trim() === '') return `field ${key} needs a label`;
    if (!(INTAKE_FIELD_TYPES as readonly string[]).includes(q.type))
      return `field ${key} has an unknown type`;
    if (q.type === 'select' && (q.options ?? []).length === 0)
      return `select field ${label} needs at least one option`;
    if (q.pattern === undefined) continue;
    if (q.type === 'checkbox')
      return `field ${label} is a checkbox and cannot have a validation pattern`;
    if (q.pattern.length > 200)
      return `validation pattern for ${label} is too long (max 200 characters)`;
    if (!compiles(q.pattern))
      return `validation pattern for ${label} is not a valid regular expression`;
  }
  return null;
}

/** `intakeFieldsJson` for the save; throws the first schema problem. */
export function intakeFieldsPayload(questions: readonly EditorQuestion[]): string {
  const fields = storedQuestions(questions);
  const problem = schemaProblem(fields);
  if (problem !== null) throw new UserFacingError(problem);
  return JSON.stringify({ v: 1, fields });
}

/** Swaps a question with its neighbour; out-of-range moves change nothing. */
export function moveQuestion<T>(list: readonly T[], index: number, by: -1 | 1): T[] {
  const to = index + by;
  if (index < 0 || index >= list.length || to < 0 || to >= list.length) return [...list];
  const next = [...list];
  [next[index], next[to]] = [next[to]!, next[index]!];
  return next;
}
