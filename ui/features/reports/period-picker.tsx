/** The report period: a preset, or a custom range of two dates. */
import { useId, type ReactNode } from 'react';
import {
  PERIOD_PRESETS,
  type PeriodChoice,
  type PeriodPreset,
} from '../../domain/reports/report-period';

export interface PeriodPickerProps {
  legend: string;
  value: PeriodChoice;
  onChange: (next: PeriodChoice) => void;
  help?: ReactNode;
}

export function PeriodPicker({ legend, value, onChange, help }: PeriodPickerProps) {
  const id = useId();
  return (
    <fieldset className="report-period">
      <legend>
        {legend} {help}
      </legend>
      <div className="report-period-fields">
        <label htmlFor={`${id}-preset`}>
          Period
          <select
            id={`${id}-preset`}
            value={value.preset}
            onChange={(e) => onChange({ ...value, preset: e.target.value as PeriodPreset })}
          >
            {PERIOD_PRESETS.map((p) => (
              <option key={p.value} value={p.value}>
                {p.label}
              </option>
            ))}
          </select>
        </label>
        {value.preset === 'custom' ? (
          <>
            <label htmlFor={`${id}-start`}>
              Start date
              <input
                id={`${id}-start`}
                type="date"
                value={value.customStart}
                onChange={(e) => onChange({ ...value, customStart: e.target.value })}
              />
            </label>
            <label htmlFor={`${id}-end`}>
              End date
              <input
                id={`${id}-end`}
                type="date"
                value={value.customEnd}
                onChange={(e) => onChange({ ...value, customEnd: e.target.value })}
              />
            </label>
          </>
        ) : null}
      </div>
    </fieldset>
  );
}
