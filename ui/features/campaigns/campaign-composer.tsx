/** The letter for a whole campaign: type, subject, shared fill-ins, exemptions, a preview. */
import type { ExemptionEntry } from '../../domain/exemption-catalog';
import {
  COMPOSER_TEXT,
  fillInFieldLabel,
  needsExemptions,
  type Letterhead,
  type LetterComposition,
  type Readiness,
} from '../../domain/letter-composer';
import {
  DRAFT_PENDING_REVIEW,
  LETTER_TYPE_OPTIONS,
  letterTemplate,
  letterTemplatePack,
} from '../../domain/letter-templates';
import {
  campaignFillInFields,
  memberLetter,
  type CampaignMember,
} from '../../domain/campaign-letters';
import { Banner } from '../../shared/ui/banner';
import { Field } from '../../shared/ui/field';
import { InfoTip } from '../../shared/ui/info-tip';

export interface CampaignComposerProps {
  groupKey: string;
  composition: LetterComposition;
  onChange: (patch: Partial<LetterComposition>) => void;
  readiness: Readiness;
  touched: boolean;
  note: string;
  letterhead: Letterhead;
  zone: string;
  /** Whose letter the preview shows. */
  previewMember: CampaignMember | null;
  citable: readonly ExemptionEntry[];
  disabled: boolean;
  sendLabel: string;
  onSend: () => void;
  onCancel: () => void;
}

export function CampaignComposer(props: CampaignComposerProps) {
  const { composition, onChange, groupKey } = props;
  const template = letterTemplate(composition.templateKind);
  const fields = campaignFillInFields(composition.templateKind);
  const preview =
    template && props.previewMember
      ? memberLetter(composition, props.letterhead, props.previewMember, props.zone)?.body
      : null;
  const toggleRef = (ref: string, on: boolean) =>
    onChange({
      exemptionRefs: on
        ? [...composition.exemptionRefs.filter((r) => r !== ref), ref]
        : composition.exemptionRefs.filter((r) => r !== ref),
    });
  return (
    <form
      className="campaign-composer"
      aria-label="Respond to campaign"
      noValidate
      onSubmit={(e) => {
        e.preventDefault();
        props.onSend();
      }}
    >
      <p>{props.note}</p>
      {letterTemplatePack.status === DRAFT_PENDING_REVIEW ? (
        <Banner tone="info" title={COMPOSER_TEXT.draftNoticeTitle}>
          {COMPOSER_TEXT.draftNotice}
        </Banner>
      ) : null}
      <fieldset disabled={props.disabled} className="intake-fieldset">
        <div className="form-grid">
          <Field label="Letter type">
            <select
              value={composition.templateKind}
              onChange={(e) => onChange({ templateKind: e.target.value })}
            >
              {LETTER_TYPE_OPTIONS.map((o) => (
                <option key={o.kind} value={o.kind}>
                  {o.label}
                </option>
              ))}
            </select>
          </Field>
          <Field label="Subject">
            <input
              type="text"
              placeholder="The subject line for this letter"
              value={composition.subject}
              onChange={(e) => onChange({ subject: e.target.value })}
            />
          </Field>
        </div>
        {fields.length > 0 ? (
          <fieldset className="intake-agency">
            <legend>
              Fill-in fields{' '}
              <InfoTip label="What fill-in fields are">
                These are the values this letter type needs. They merge into the template wording —
                your agency name and address come from your letterhead automatically, and each
                requester&apos;s name, request number and received date from their own request.
              </InfoTip>
            </legend>
            <div className="form-grid">
              {fields.map((name) => (
                <Field key={name} label={fillInFieldLabel(name)}>
                  <input
                    type="text"
                    value={composition.values[name] ?? ''}
                    onChange={(e) =>
                      onChange({ values: { ...composition.values, [name]: e.target.value } })
                    }
                  />
                </Field>
              ))}
            </div>
          </fieldset>
        ) : null}
        {template && needsExemptions(template) ? (
          <fieldset className="intake-agency">
            <legend>
              Exemptions to cite{' '}
              <InfoTip label="Why this letter needs an exemption">
                A denial or partial release must cite the FOIL exemption that supports it. The
                matching paragraph is merged into the letter.
              </InfoTip>
            </legend>
            {props.citable.length === 0 ? <p>{COMPOSER_TEXT.noExemptionChoices}</p> : null}
            {props.citable.map((entry) => (
              <label key={entry.id} className="rd-check">
                <input
                  type="checkbox"
                  checked={
                    entry.paragraphRef !== undefined &&
                    composition.exemptionRefs.includes(entry.paragraphRef)
                  }
                  onChange={(e) =>
                    entry.paragraphRef && toggleRef(entry.paragraphRef, e.target.checked)
                  }
                />
                {entry.citation} — {entry.label}
              </label>
            ))}
          </fieldset>
        ) : null}
      </fieldset>
      <h3 id={`${groupKey}-preview`}>Preview</h3>
      <pre className="rd-preview" tabIndex={0} aria-labelledby={`${groupKey}-preview`}>
        {preview ?? COMPOSER_TEXT.noTemplate}
      </pre>
      {props.touched && !props.readiness.ready ? (
        <p className="form-error">{props.readiness.message}</p>
      ) : null}
      <div className="actions">
        <button type="submit" className="btn btn-primary" disabled={props.disabled}>
          {props.sendLabel}
        </button>
        <button type="button" className="btn" disabled={props.disabled} onClick={props.onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}
