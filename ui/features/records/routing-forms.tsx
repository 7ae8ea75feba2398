/** One checkbox per department; a checked department opens its "What to return" form. */
import type { PlannedWorkOrder } from '../../domain/work-order-plan';
import { Field } from '../../shared/ui/field';
import { Pill } from '../../shared/ui/deadline-instrument';
import { InfoTip } from '../../shared/ui/info-tip';
import { EMPTY_FORM, type RoutingForm } from './routing-rules';

export interface RoutingFormsProps {
  departments: readonly { id: string; name: string }[];
  checked: readonly string[];
  forms: Readonly<Record<string, RoutingForm>>;
  plan: readonly PlannedWorkOrder[];
  hints: ReadonlyMap<string, string[]>;
  onToggle: (deptId: string) => void;
  onChange: (deptId: string, form: RoutingForm) => void;
}

export function RoutingForms({
  departments,
  checked,
  forms,
  plan,
  hints,
  onToggle,
  onChange,
}: RoutingFormsProps) {
  return (
    <ul className="routing-departments">
      {departments.map((dept) => {
        const on = checked.includes(dept.id);
        const form = forms[dept.id] ?? EMPTY_FORM;
        const planned = plan.find((p) => p.deptId === dept.id);
        const hint = hints.get(dept.id);
        const set = (key: keyof RoutingForm) => (value: string) =>
          onChange(dept.id, { ...form, [key]: value });
        return (
          <li key={dept.id}>
            <label className="check">
              <input type="checkbox" checked={on} onChange={() => onToggle(dept.id)} /> {dept.name}
            </label>{' '}
            {hint ? (
              <>
                <Pill state="warn" size="sm" label="Suggested" />{' '}
                <InfoTip label="Why this department is suggested">
                  {`This department keeps records matching the request: ${hint.join(', ')}.`}
                </InfoTip>
              </>
            ) : null}
            {planned ? (
              <span className="due-hint">
                {' '}
                respond by <span className="mono">{planned.internalDue}</span>
              </span>
            ) : null}
            {on ? (
              <fieldset className="routing-form">
                <legend>What to return — {dept.name}</legend>
                <Field label="Instructions">
                  <textarea
                    value={form.instructions}
                    placeholder="e.g. Incident reports for the address; logs only, not personnel notes."
                    onChange={(e) => set('instructions')(e.target.value)}
                  />
                </Field>
                <Field label="Types of records" hint="separate with commas">
                  <input
                    value={form.recordTypes}
                    placeholder="incident reports, dispatch logs"
                    onChange={(e) => set('recordTypes')(e.target.value)}
                  />
                </Field>
                <div className="field-pair">
                  <Field label="From">
                    <input
                      type="date"
                      value={form.from}
                      onChange={(e) => set('from')(e.target.value)}
                    />
                  </Field>
                  <Field label="To">
                    <input
                      type="date"
                      value={form.to}
                      onChange={(e) => set('to')(e.target.value)}
                    />
                  </Field>
                </div>
                <Field label="File formats" hint="separate with commas">
                  <input
                    value={form.formats}
                    placeholder="PDF, native files"
                    onChange={(e) => set('formats')(e.target.value)}
                  />
                </Field>
                <Field label="Do NOT include">
                  <input
                    value={form.exclusions}
                    placeholder="no personnel notes"
                    onChange={(e) => set('exclusions')(e.target.value)}
                  />
                </Field>
              </fieldset>
            ) : null}
          </li>
        );
      })}
    </ul>
  );
}
