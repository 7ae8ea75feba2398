/** "Fees & prepayment": the fees on file, their buttons, and the fee calculator. */
import { useState } from 'react';
import type { FeeSchedule } from '../../../domain/fees';
import { formatMoney } from '../../../domain/money';
import { Banner } from '../../../shared/ui/banner';
import { Field } from '../../../shared/ui/field';
import { ScrollRegion } from '../../../shared/ui/page-parts';
import {
  EMPTY_FEE_FORM,
  FEE_FORM_LABELS,
  WAIVED_NOTE,
  feePreview,
  type FeeFormValues,
} from './fee-form';
import {
  FEE_ACTION_LABELS,
  NO_FEES_TEXT,
  RELEASE_HELD_WARNING,
  feeRow,
  type FeeAction,
  type FeeRowSource,
} from './fee-rows';

interface FeesSectionProps {
  fees: readonly FeeRowSource[];
  releaseHeld: boolean;
  schedule: FeeSchedule;
  disabled: boolean;
  canAct: boolean;
  onAction: (feeId: string, action: FeeAction) => void;
  onCreate: (form: FeeFormValues) => Promise<boolean>;
}

const NUMBER_FIELDS: readonly (keyof FeeFormValues)[] = [
  'paperPages',
  'laborHours',
  'postageItems',
];
const TEXT_FIELDS: readonly (keyof FeeFormValues)[] = ['media', 'other', 'otherLabel', 'note'];

export function FeesSection({
  fees,
  releaseHeld,
  schedule,
  disabled,
  canAct,
  onAction,
  onCreate,
}: FeesSectionProps) {
  const [form, setForm] = useState<FeeFormValues | null>(null);
  const preview = form ? feePreview(form, schedule) : null;
  const set = (key: keyof FeeFormValues, value: string) =>
    setForm((f) => (f ? { ...f, [key]: value } : f));

  return (
    <section id="rd-fees" className="rd-section card card-pad" aria-labelledby="rd-fees-h">
      <h2 id="rd-fees-h">Fees &amp; prepayment</h2>
      {releaseHeld ? <Banner tone="warn">{RELEASE_HELD_WARNING}</Banner> : null}
      {fees.length === 0 ? (
        <p>{NO_FEES_TEXT}</p>
      ) : (
        <ScrollRegion label="Fees">
          <table className="table">
            <thead>
              <tr>
                <th>Amount</th>
                <th>Status</th>
                <th>Basis</th>
                <th>Actions</th>
              </tr>
            </thead>
            <tbody>
              {fees.map(feeRow).map((row) => (
                <tr key={row.id}>
                  <td className="mono">{row.amount}</td>
                  <td>{row.statusText}</td>
                  <td>{row.basis}</td>
                  <td>
                    {canAct
                      ? row.actions.map((action) => (
                          <button
                            key={action}
                            type="button"
                            className="btn btn-sm btn-quiet"
                            disabled={disabled}
                            onClick={() => onAction(row.id, action)}
                          >
                            {FEE_ACTION_LABELS[action]}
                          </button>
                        ))
                      : null}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </ScrollRegion>
      )}
      {canAct && !form ? (
        <button
          type="button"
          className="btn btn-sm"
          disabled={disabled}
          onClick={() => setForm(EMPTY_FEE_FORM)}
        >
          Calculate a fee…
        </button>
      ) : null}
      {form && preview ? (
        <form
          className="rd-form"
          aria-label="Calculate a fee"
          noValidate
          onSubmit={(e) => {
            e.preventDefault();
            if (!disabled) void onCreate(form).then((ok) => ok && setForm(null));
          }}
        >
          <div className="form-grid">
            {NUMBER_FIELDS.map((key) => (
              <Field key={key} label={FEE_FORM_LABELS[key]}>
                <input
                  type="number"
                  min={0}
                  step={key === 'laborHours' ? 0.25 : 1}
                  value={form[key]}
                  onChange={(e) => set(key, e.target.value)}
                />
              </Field>
            ))}
            {TEXT_FIELDS.map((key) => (
              <Field key={key} label={FEE_FORM_LABELS[key]}>
                <input
                  type="text"
                  inputMode={key === 'media' || key === 'other' ? 'decimal' : 'text'}
                  value={form[key]}
                  onChange={(e) => set(key, e.target.value)}
                />
              </Field>
            ))}
          </div>
          <table className="table" aria-label="Fee preview">
            <tbody>
              {preview.lineItems.map((line) => (
                <tr key={line.kind}>
                  <td>{line.label}</td>
                  <td className="mono">{formatMoney(line.amountCents)}</td>
                </tr>
              ))}
              <tr>
                <th scope="row">Total {preview.waived ? WAIVED_NOTE : null}</th>
                <td className="mono">{formatMoney(preview.amountCents)}</td>
              </tr>
            </tbody>
          </table>
          <div className="actions">
            <button type="submit" className="btn btn-primary" disabled={disabled}>
              Record fee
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
