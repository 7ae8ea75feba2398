import type { ReactNode } from 'react';

export interface FieldProps {
  label: ReactNode;
  required?: boolean;
  hint?: ReactNode;
  error?: ReactNode;
  row?: boolean;
  children: ReactNode;
}

/** A labelled form control with its hint and error. */
export function Field({ label, required, hint, error, row, children }: FieldProps) {
  return (
    <label className={row ? 'field field-row' : 'field'}>
      <span className="field-label">
        {label}
        {required ? (
          <>
            <span aria-hidden="true"> *</span> <span className="visually-hidden">(required)</span>
          </>
        ) : null}
        {hint ? <span className="field-hint"> {hint}</span> : null}
      </span>
      {children}
      {error ? (
        <span className="form-error" role="alert">
          {error}
        </span>
      ) : null}
    </label>
  );
}
