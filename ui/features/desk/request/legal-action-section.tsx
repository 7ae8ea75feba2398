/** "Record what happened": pick a legal action, date it, and store it through the clock. */
import { useState } from 'react';
import { Field } from '../../../shared/ui/field';
import {
  LEGAL_ACTIONS,
  RECORD_FOOTNOTE,
  legalActionHint,
  legalActionInputs,
  newLegalActionForm,
  type LegalActionForm,
  type LegalActionType,
} from './legal-actions';

interface LegalActionSectionProps {
  offered: readonly LegalActionType[];
  today: string;
  disabled: boolean;
  /** Saves the action; resolves true when it was stored. */
  onSave: (form: LegalActionForm) => Promise<boolean>;
}

export function LegalActionSection({ offered, today, disabled, onSave }: LegalActionSectionProps) {
  const [form, setForm] = useState<LegalActionForm | null>(null);
  if (offered.length === 0) return null;
  const inputs = form ? legalActionInputs(form.type) : null;
  const hint = form ? legalActionHint(form) : null;
  const set = (patch: Partial<LegalActionForm>) => setForm((f) => (f ? { ...f, ...patch } : f));
  const label = form ? LEGAL_ACTIONS.find((a) => a.type === form.type)?.label : undefined;

  return (
    <section id="rd-record" className="rd-section card card-pad" aria-labelledby="rd-record-h">
      <h2 id="rd-record-h">Record what happened</h2>
      <div className="actions" role="group" aria-label="Legal actions">
        {LEGAL_ACTIONS.filter((a) => offered.includes(a.type)).map((a) => (
          <button
            key={a.type}
            type="button"
            className="btn btn-sm"
            aria-pressed={form?.type === a.type}
            disabled={disabled}
            onClick={() => setForm(newLegalActionForm(a.type, today))}
          >
            {a.label}
          </button>
        ))}
      </div>
      {form && inputs ? (
        <form
          className="rd-form"
          aria-label={label}
          noValidate
          onSubmit={(e) => {
            e.preventDefault();
            if (hint !== null || disabled) return;
            void onSave(form).then((ok) => ok && setForm(null));
          }}
        >
          <Field label="Event date" required>
            <input type="date" value={form.date} onChange={(e) => set({ date: e.target.value })} />
          </Field>
          {inputs.approximateDate ? (
            <Field label="Approximate response date">
              <input
                type="date"
                value={form.approximateDate}
                onChange={(e) => set({ approximateDate: e.target.value })}
              />
            </Field>
          ) : null}
          {inputs.dateCertain ? (
            <Field label="Date certain" required>
              <input
                type="date"
                value={form.dateCertain}
                onChange={(e) => set({ dateCertain: e.target.value })}
              />
            </Field>
          ) : null}
          {inputs.reason ? (
            <Field label="Reason">
              <textarea
                rows={2}
                value={form.reason}
                onChange={(e) => set({ reason: e.target.value })}
              />
            </Field>
          ) : null}
          {hint ? <p className="rd-note">{hint}</p> : null}
          <div className="actions">
            <button type="submit" className="btn btn-primary" disabled={disabled || hint !== null}>
              Save
            </button>
            <button type="button" className="btn" onClick={() => setForm(null)}>
              Cancel
            </button>
          </div>
          <p className="rd-note">{RECORD_FOOTNOTE}</p>
        </form>
      ) : null}
    </section>
  );
}
