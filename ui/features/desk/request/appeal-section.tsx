/** "Appeal": the appeals on file and the form recording a new one. */
import { useState } from 'react';
import { APPEAL_CONTESTED_LABELS } from '../../../domain/vocabularies';
import { Field } from '../../../shared/ui/field';
import {
  NOTHING_APPEALABLE_WARNING,
  appealLine,
  recordAppealButton,
  type AppealFormValues,
} from './appeal-record';
import type { AppealSource } from './request-data';

interface AppealSectionProps {
  appeals: readonly AppealSource[];
  appealable: boolean;
  today: string;
  disabled: boolean;
  canRecord: boolean;
  onRecord: (form: AppealFormValues) => Promise<boolean>;
}

export function AppealSection({
  appeals,
  appealable,
  today,
  disabled,
  canRecord,
  onRecord,
}: AppealSectionProps) {
  const [form, setForm] = useState<AppealFormValues | null>(null);
  const set = (patch: Partial<AppealFormValues>) => setForm((f) => (f ? { ...f, ...patch } : f));
  return (
    <section id="rd-appeal" className="rd-section card card-pad" aria-labelledby="rd-appeal-h">
      <h2 id="rd-appeal-h">Appeal</h2>
      {appeals.length > 0 ? (
        <ul>
          {appeals.map((a, i) => (
            <li key={a.id}>{appealLine(i + 1, a)}</li>
          ))}
        </ul>
      ) : null}
      {canRecord && !form ? (
        <button
          type="button"
          className="btn btn-sm"
          disabled={disabled}
          onClick={() =>
            setForm({ receivedAt: today, contested: 'denial', appellant: '', basisText: '' })
          }
        >
          {recordAppealButton(appeals.length)}
        </button>
      ) : null}
      {form ? (
        <form
          className="rd-form"
          aria-label="Record appeal received"
          noValidate
          onSubmit={(e) => {
            e.preventDefault();
            if (form.receivedAt === '' || disabled) return;
            void onRecord(form).then((ok) => ok && setForm(null));
          }}
        >
          {!appealable ? (
            <p className="banner banner-warn" role="note">
              {NOTHING_APPEALABLE_WARNING}
            </p>
          ) : null}
          <Field label="Received" required>
            <input
              type="date"
              value={form.receivedAt}
              onChange={(e) => set({ receivedAt: e.target.value })}
            />
          </Field>
          <Field label="Contests" required>
            <select value={form.contested} onChange={(e) => set({ contested: e.target.value })}>
              {Object.entries(APPEAL_CONTESTED_LABELS).map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
          </Field>
          <Field label="Appellant (if not the requester)">
            <input
              type="text"
              value={form.appellant}
              onChange={(e) => set({ appellant: e.target.value })}
            />
          </Field>
          <Field label="Basis (the appeal's own words)">
            <textarea
              rows={3}
              value={form.basisText}
              onChange={(e) => set({ basisText: e.target.value })}
            />
          </Field>
          <div className="actions">
            <button
              type="submit"
              className="btn btn-primary"
              disabled={disabled || form.receivedAt === ''}
            >
              Record appeal
            </button>
            <button type="button" className="btn" onClick={() => setForm(null)}>
              Cancel
            </button>
          </div>
        </form>
      ) : null}
    </section>
  );
}
