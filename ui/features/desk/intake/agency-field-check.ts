/** The agency-field check that runs first when intake saves. */
import {
  formatErrors,
  missingRequired,
  shownFields,
  type IntakeAnswers,
  type IntakeField,
} from '../../../domain/agency-fields';

/** The failure text, or null when the answers pass. Required answers are checked before formats. */
export function agencyFieldProblem(
  fields: readonly IntakeField[],
  answers: IntakeAnswers,
): string | null {
  const missing = missingRequired(fields, answers);
  if (missing.length > 0) return `Please fill in required field(s): ${missing.join(', ')}.`;
  const errors = formatErrors(fields, answers);
  return errors.length > 0 ? errors.join(' ') : null;
}

/** More than four shown questions go into a collapsible section. */
export function agencyFieldsCollapse(fields: readonly IntakeField[]): {
  collapsible: boolean;
  countText: string;
} {
  const n = shownFields(fields).length;
  return { collapsible: n > 4, countText: `${n} fields` };
}
