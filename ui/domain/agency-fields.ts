/**
 * The agency's own intake questions, as far as intake needs them: reading
 * the stored schema, the questions shown, the required and format checks,
 * and the answers kept on the request. Kept here until the shared module of
 * the public request form exists; same rules, same shapes.
 */
import { isRecord, readJsonField } from './json-value';

export const INTAKE_FIELD_TYPES = [
  'text',
  'textarea',
  'select',
  'checkbox',
  'date',
  'number',
] as const;
export type IntakeFieldType = (typeof INTAKE_FIELD_TYPES)[number];

export interface IntakeField {
  key: string;
  label: string;
  type: IntakeFieldType;
  required: boolean;
  helpText?: string;
  options?: string[];
  pattern?: string;
  patternError?: string;
  enabled: boolean;
  order: number;
}

export type IntakeAnswers = Record<string, string | boolean | undefined>;

const nonEmpty = (v: unknown): v is string => typeof v === 'string' && v !== '';

/** Reads `intakeFieldsJson` leniently; never fails. */
export function readIntakeFields(value: unknown): IntakeField[] {
  const parsed = readJsonField(value);
  const list = Array.isArray(parsed)
    ? parsed
    : isRecord(parsed) && Array.isArray(parsed.fields)
      ? parsed.fields
      : [];
  const seen = new Set<string>();
  const fields: { field: IntakeField; index: number }[] = [];
  list.forEach((entry: unknown, index: number) => {
    if (!isRecord(entry) || !nonEmpty(entry.key) || !nonEmpty(entry.label)) return;
    const type = entry.type;
    if (
      typeof type !== 'string' ||
      !(INTAKE_FIELD_TYPES as readonly string[]).includes(type) ||
      seen.has(entry.key)
    )
      return;
    seen.add(entry.key);
    const field: IntakeField = {
      key: entry.key,
      label: entry.label,
      type: type as IntakeFieldType,
      required: entry.required === true,
      enabled: entry.enabled !== false,
      order: typeof entry.order === 'number' && Number.isFinite(entry.order) ? entry.order : 0,
    };
    if (type === 'select' && Array.isArray(entry.options))
      field.options = entry.options.filter(nonEmpty);
    if (nonEmpty(entry.helpText)) field.helpText = entry.helpText;
    if (nonEmpty(entry.pattern)) field.pattern = entry.pattern;
    if (nonEmpty(entry.patternError)) field.patternError = entry.patternError;
    fields.push({ field, index });
  });
  return fields
    .sort((a, b) => a.field.order - b.field.order || a.index - b.index)
    .map((f) => f.field);
}

/** The questions shown: those not turned off, in schema order. */
export function shownFields(fields: readonly IntakeField[]): IntakeField[] {
  return fields.filter((f) => f.enabled);
}

function answerText(answers: IntakeAnswers, key: string): string {
  const v = answers[key];
  return typeof v === 'string' ? v.trim() : '';
}

/** Labels of shown required questions left unanswered (a checkbox must be ticked). */
export function missingRequired(fields: readonly IntakeField[], answers: IntakeAnswers): string[] {
  return shownFields(fields)
    .filter(
      (f) =>
        f.required &&
        (f.type === 'checkbox' ? answers[f.key] !== true : answerText(answers, f.key) === ''),
    )
    .map((f) => f.label);
}

function compile(pattern: string): RegExp | undefined {
  if (pattern.length > 200) return undefined;
  try {
    return new RegExp(pattern);
  } catch {
    return undefined;
  }
}

/** Messages for non-empty answers that break their question's pattern. */
export function formatErrors(fields: readonly IntakeField[], answers: IntakeAnswers): string[] {
  const errors: string[] = [];
  for (const f of shownFields(fields)) {
    if (f.type === 'checkbox' || !f.pattern) continue;
    const text = answerText(answers, f.key);
    const re = compile(f.pattern);
    if (text === '' || !re || re.test(text)) continue;
    errors.push(f.patternError ?? `${f.label} is not in the expected format`);
  }
  return errors;
}

/** Answers kept on the request: trimmed non-empty texts and ticked boxes. */
export function collectAnswers(
  fields: readonly IntakeField[],
  answers: IntakeAnswers,
): Record<string, string | true> {
  const out: Record<string, string | true> = {};
  for (const f of shownFields(fields)) {
    if (f.type === 'checkbox') {
      if (answers[f.key] === true) out[f.key] = true;
    } else if (answerText(answers, f.key) !== '') out[f.key] = answerText(answers, f.key);
  }
  return out;
}
