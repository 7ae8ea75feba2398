/**
 * Read-only rows of the request page: how each deadline was calculated and
 * the submission details kept with the request.
 */
import type { ClockState } from '../../../domain/clock-types';
import { isRecord, readJsonField } from '../../../domain/json-value';
import type { IntakeField } from '../../../domain/agency-fields';

export interface DetailRow {
  label: string;
  value: string;
}

/** The clock's dates with what they mean, each only when the clock has it. */
export function clockDetailRows(clock: ClockState | undefined): DetailRow[] {
  if (!clock) return [];
  const rows: DetailRow[] = [];
  const add = (label: string, date: string | undefined) => {
    if (date) rows.push({ label, value: date });
  };
  add('Date the clock started', clock.deemedReceipt?.date);
  add('First reply due', clock.initialResponseDue?.date);
  add('Final response due', clock.substantiveResponseDue?.date);
  add('Latest allowed estimated date', clock.approximateDateCeiling?.date);
  add('Appeal window ends', clock.appealWindowEnds?.date);
  add('Appeal decision due', clock.appealDeterminationDue?.date);
  add('Treated as a denial (deadline passed)', clock.constructiveDenial?.date);
  if (clock.ceilingViolation)
    rows.push({
      label: 'Estimated date too far out',
      value: clock.approximateDateCeiling?.date ?? '',
    });
  return rows;
}

/** The note under the calculation; `versionLabel` as the Law updates page names it. */
export function calculationNote(versionLabel: string): string {
  return `These dates are calculated using the New York FOIL rules (${versionLabel}).`;
}

function answerText(value: unknown): string | undefined {
  if (value === true) return 'Yes';
  if (typeof value === 'string' && value.trim() !== '') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return undefined;
}

/**
 * "Submission details": the agency's questions that have an answer, in the
 * agency's order and with their labels, then any other stored answers
 * labelled by their key.
 */
export function submissionDetails(
  fields: readonly IntakeField[],
  customFieldsJson: unknown,
): DetailRow[] {
  const stored = readJsonField(customFieldsJson);
  if (!isRecord(stored)) return [];
  const rows: DetailRow[] = [];
  const known = new Set<string>();
  for (const field of fields) {
    known.add(field.key);
    const value = answerText(stored[field.key]);
    if (value !== undefined) rows.push({ label: field.label, value });
  }
  for (const [key, raw] of Object.entries(stored)) {
    const value = answerText(raw);
    if (!known.has(key) && value !== undefined) rows.push({ label: key, value });
  }
  return rows;
}
