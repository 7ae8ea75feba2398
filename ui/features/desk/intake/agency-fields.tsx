/** The agency's own intake questions: inline when few, a collapsible section when more than four. */
import type { ReactNode } from 'react';
import { Field } from '../../../shared/ui/field';
import { agencyFieldsCollapse } from './agency-field-check';
import { shownFields, type IntakeField } from '../../../domain/agency-fields';
import { INTAKE_LABELS } from './intake-vocab';

interface AgencyFieldsProps {
  fields: readonly IntakeField[];
  answers: Record<string, string | boolean>;
  onAnswer: (key: string, value: string | boolean) => void;
  open: boolean;
  onToggle: (open: boolean) => void;
}

function Question({
  field,
  value,
  onAnswer,
}: {
  field: IntakeField;
  value: string | boolean | undefined;
  onAnswer: AgencyFieldsProps['onAnswer'];
}) {
  const text = typeof value === 'string' ? value : '';
  let control: ReactNode;
  switch (field.type) {
    case 'textarea':
      control = (
        <textarea
          rows={3}
          value={text}
          required={field.required}
          onChange={(e) => onAnswer(field.key, e.target.value)}
        />
      );
      break;
    case 'select':
      control = (
        <select
          value={text}
          required={field.required}
          onChange={(e) => onAnswer(field.key, e.target.value)}
        >
          <option value="">—</option>
          {(field.options ?? []).map((o) => (
            <option key={o} value={o}>
              {o}
            </option>
          ))}
        </select>
      );
      break;
    case 'checkbox':
      control = (
        <input
          type="checkbox"
          checked={value === true}
          onChange={(e) => onAnswer(field.key, e.target.checked)}
        />
      );
      break;
    default:
      control = (
        <input
          type={field.type === 'number' ? 'number' : field.type === 'date' ? 'date' : 'text'}
          value={text}
          required={field.required}
          onChange={(e) => onAnswer(field.key, e.target.value)}
        />
      );
  }
  return (
    <Field
      label={field.label}
      required={field.required}
      hint={field.helpText}
      row={field.type === 'checkbox'}
    >
      {control}
    </Field>
  );
}

export function AgencyFields({ fields, answers, onAnswer, open, onToggle }: AgencyFieldsProps) {
  const shown = shownFields(fields);
  if (shown.length === 0) return null;
  const { collapsible, countText } = agencyFieldsCollapse(fields);
  const questions = shown.map((f) => (
    <Question key={f.key} field={f} value={answers[f.key]} onAnswer={onAnswer} />
  ));
  if (!collapsible) {
    return (
      <fieldset className="intake-agency">
        <legend>{INTAKE_LABELS.agencyFields}</legend>
        {questions}
      </fieldset>
    );
  }
  return (
    <details className="intake-agency" open={open} onToggle={(e) => onToggle(e.currentTarget.open)}>
      <summary>
        {INTAKE_LABELS.agencyFields} <span className="section-note">{countText}</span>
      </summary>
      {questions}
    </details>
  );
}
