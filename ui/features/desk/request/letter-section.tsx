/** "Send a letter": the letter composer, a recipient, and the outcome of sending. */
import { useState } from 'react';
import type { ExemptionEntry } from '../../../domain/exemption-catalog';
import {
  COMPOSER_TEXT,
  composeLetter,
  fillInFieldLabel,
  fillInFields,
  needsExemptions,
  type ComposedLetter,
  type Letterhead,
  type LetterComposition,
} from '../../../domain/letter-composer';
import {
  composerValues,
  unfilledFields,
  type KnownValues,
} from '../../../domain/letter-composer-prefill';
import {
  DRAFT_PENDING_REVIEW,
  LETTER_TYPE_OPTIONS,
  letterTemplate,
  letterTemplatePack,
} from '../../../domain/letter-templates';
import { Banner } from '../../../shared/ui/banner';
import { Field } from '../../../shared/ui/field';
import { InfoTip } from '../../../shared/ui/info-tip';
import { DEFAULT_COMPOSITION } from './letter-prefill';
import { sendReadiness, type SendOutcome } from './letter-send';

const UNFILLED_LEAD = 'Still to fill in: ';
const ALL_FILLED = 'Every fill-in field has a value.';

interface LetterSectionProps {
  /** A prepared composition handed over by another screen, if any. */
  prefill: LetterComposition | null;
  /** Identifies the navigation that brought the prefill; a new one restarts the composer. */
  prefillId: string;
  recipientDefault: string;
  /** Fill-in values the request's records already answer; the user's entries win. */
  known: KnownValues;
  letterhead: Letterhead;
  citable: readonly ExemptionEntry[];
  disabled: boolean;
  outcome: SendOutcome | null;
  onSend: (letter: ComposedLetter, recipient: string) => void;
}

export function LetterSection({
  prefill,
  prefillId,
  recipientDefault,
  known,
  letterhead,
  citable,
  disabled,
  outcome,
  onSend,
}: LetterSectionProps) {
  const [composition, setComposition] = useState<LetterComposition>(prefill ?? DEFAULT_COMPOSITION);
  const [recipient, setRecipient] = useState(recipientDefault);
  const [touched, setTouched] = useState(false);
  const [seenPrefill, setSeenPrefill] = useState(prefillId);
  if (prefill && prefillId !== seenPrefill) {
    setSeenPrefill(prefillId);
    setComposition(prefill);
  }

  const template = letterTemplate(composition.templateKind);
  // The composition holds only what the user entered; the known values fill the rest.
  const values = template
    ? composerValues(template, known, composition.values)
    : composition.values;
  const filled: LetterComposition = { ...composition, values };
  const unfilled = template ? unfilledFields(template, values) : [];
  const readiness = sendReadiness(filled, recipient);
  const change = (patch: Partial<LetterComposition>) => {
    setTouched(true);
    setComposition((c) => ({ ...c, ...patch }));
  };
  const toggleRef = (ref: string, on: boolean) =>
    change({
      exemptionRefs: on
        ? [...composition.exemptionRefs.filter((r) => r !== ref), ref]
        : composition.exemptionRefs.filter((r) => r !== ref),
    });

  return (
    <section id="rd-letter" className="rd-section card card-pad" aria-labelledby="rd-letter-h">
      <h2 id="rd-letter-h">Send a letter</h2>
      {letterTemplatePack.status === DRAFT_PENDING_REVIEW ? (
        <Banner tone="info" title={COMPOSER_TEXT.draftNoticeTitle}>
          {COMPOSER_TEXT.draftNotice}
        </Banner>
      ) : null}
      {outcome ? (
        <Banner tone={outcome.tone} title={outcome.title}>
          {outcome.body}
        </Banner>
      ) : null}
      <form
        className="rd-form"
        aria-label="Send a letter"
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          setTouched(true);
          if (!readiness.ready || !template || disabled) return;
          onSend(
            composeLetter(
              template,
              letterhead,
              composition.exemptionRefs,
              composition.subject,
              values,
            ),
            recipient.trim(),
          );
        }}
      >
        <fieldset disabled={disabled} className="intake-fieldset">
          <div className="form-grid">
            <Field label="Letter type">
              <select
                value={composition.templateKind}
                onChange={(e) => change({ templateKind: e.target.value })}
              >
                {LETTER_TYPE_OPTIONS.map((o) => (
                  <option key={o.kind} value={o.kind}>
                    {o.label}
                  </option>
                ))}
              </select>
            </Field>
            <Field label="Send to (email)">
              <input
                type="email"
                value={recipient}
                onChange={(e) => (setTouched(true), setRecipient(e.target.value))}
              />
            </Field>
          </div>
          <Field label="Subject">
            <input
              type="text"
              placeholder="The subject line for this letter"
              value={composition.subject}
              onChange={(e) => change({ subject: e.target.value })}
            />
          </Field>
          {template ? (
            <fieldset className="intake-agency">
              <legend>
                Fill-in fields{' '}
                <InfoTip label="What fill-in fields are">
                  These are the values this letter type needs. They merge into the template wording
                  — your agency name and address come from your letterhead automatically.
                </InfoTip>
              </legend>
              <div className="form-grid">
                {fillInFields(template).map((name) => (
                  <Field key={name} label={fillInFieldLabel(name)}>
                    <input
                      type="text"
                      className={unfilled.includes(name) ? 'needs-value' : undefined}
                      value={values[name] ?? ''}
                      onChange={(e) =>
                        change({ values: { ...composition.values, [name]: e.target.value } })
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
              {citable.length === 0 ? <p>{COMPOSER_TEXT.noExemptionChoices}</p> : null}
              {citable.map((entry) => (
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
        <h3>Preview</h3>
        <pre className="rd-preview" tabIndex={0} aria-label="Letter preview">
          {template
            ? composeLetter(
                template,
                letterhead,
                composition.exemptionRefs,
                composition.subject,
                values,
              ).body
            : COMPOSER_TEXT.noTemplate}
        </pre>
        <p className="rd-unfilled" role="status">
          {touched && !readiness.ready && readiness.message.startsWith(COMPOSER_TEXT.fillIn)
            ? ''
            : unfilled.length > 0
              ? `${UNFILLED_LEAD}${unfilled.map(fillInFieldLabel).join(', ')}.`
              : template
                ? ALL_FILLED
                : ''}
        </p>
        {touched && !readiness.ready ? <p className="form-error">{readiness.message}</p> : null}
        <div className="actions">
          <button type="submit" className="btn btn-primary" disabled={disabled}>
            Send letter
          </button>
        </div>
      </form>
    </section>
  );
}
