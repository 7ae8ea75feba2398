/** The public request form and its confirmation. */
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { Banner } from '../../shared/ui/banner';
import { shownFields, type IntakeAnswers, type IntakeField } from '../../domain/agency-fields';
import { BotCheck } from './portal-bot-check';
import { Masthead, PortalFooter, SectionNav } from './portal-chrome';
import { statusAddress } from './portal-addresses';
import { brandStyle } from '../../domain/portal-branding';
import { brandTexts } from './portal-brand-texts';
import { usePortal, usePortalText } from './portal-context';
import { checkForm, REQUESTER_TYPES } from './portal-intake-rules';
import { challengeAddress, includedPublicEndpoint } from './public-client';

const CHALLENGE_URL = challengeAddress(includedPublicEndpoint());
const ERROR_ID = 'portal-form-error';

function ExtraQuestion({
  field,
  value,
  onChange,
}: {
  field: IntakeField;
  value: string | boolean | undefined;
  onChange: (value: string | boolean) => void;
}) {
  const text = usePortalText();
  const id = `portal-custom-${field.key}`;
  const hintId = field.helpText ? `${id}-hint` : undefined;
  const common = {
    id,
    'aria-required': field.required || undefined,
    'aria-describedby': hintId,
  };
  const str = typeof value === 'string' ? value : '';
  let control;
  switch (field.type) {
    case 'checkbox':
      control = (
        <input
          {...common}
          type="checkbox"
          checked={value === true}
          onChange={(e) => onChange(e.target.checked)}
        />
      );
      break;
    case 'textarea':
      control = (
        <textarea
          {...common}
          className="portal-textarea-short"
          value={str}
          onChange={(e) => onChange(e.target.value)}
        />
      );
      break;
    case 'select':
      control = (
        <select {...common} value={str} onChange={(e) => onChange(e.target.value)}>
          <option value="">{text('portal.custom.choose')}</option>
          {(field.options ?? []).map((o) => (
            <option key={o} value={o}>
              {o}
            </option>
          ))}
        </select>
      );
      break;
    default:
      control = (
        <input
          {...common}
          type={field.type === 'date' ? 'date' : field.type === 'number' ? 'number' : 'text'}
          value={str}
          onChange={(e) => onChange(e.target.value)}
        />
      );
  }
  return (
    <div className={field.type === 'checkbox' ? 'field field-row portal-check' : 'field'}>
      <label htmlFor={id} className="field-label">
        {field.label}
        {field.required ? <span aria-hidden="true"> *</span> : null}
      </label>
      {field.helpText ? (
        <span id={hintId} className="field-hint">
          {field.helpText}
        </span>
      ) : null}
      {control}
    </div>
  );
}

function Confirmation({ displayId }: { displayId: string }) {
  const { config, slug, host } = usePortal();
  const text = usePortalText();
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => box.current?.focus(), []);
  const b = config.branding;
  return (
    <>
      <main className="portal-page" id="main-content" style={brandStyle(b)}>
        <SectionNav current={null} />
        <div ref={box} tabIndex={-1} className="portal-confirm">
          <Banner tone="ok" block>
            <h1>{text('confirm.heading')}</h1>
            <p>
              {text('confirm.sentTo')} <strong>{b.agencyName}</strong>.
            </p>
            <p>{text('confirm.number')}</p>
            <p className="portal-confirm-id mono">{displayId}</p>
            <p>
              {text('confirm.keep')} {b.confirmationText ?? brandTexts(b, text).rightsStatement}
            </p>
            {config.requesterStatusPageEnabled ? (
              <p>
                <a href={statusAddress({ host, slug }, displayId)}>{text('confirm.checkStatus')}</a>
              </p>
            ) : null}
          </Banner>
        </div>
      </main>
      <PortalFooter />
    </>
  );
}

export function PortalIntake() {
  const { config, slug, host, api, locale } = usePortal();
  const text = usePortalText();
  const fields = shownFields(config.intakeFields);
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [requesterType, setRequesterType] = useState('');
  const [records, setRecords] = useState('');
  const [answers, setAnswers] = useState<IntakeAnswers>({});
  const [token, setToken] = useState('');
  const [resetCount, setResetCount] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const [errorSerial, setErrorSerial] = useState(0);
  const [invalid, setInvalid] = useState({ name: false, records: false });
  const [submitting, setSubmitting] = useState(false);
  const [confirmed, setConfirmed] = useState<string | null>(null);
  const running = useRef(false);
  const errorBox = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (error) errorBox.current?.focus();
  }, [error, errorSerial]);

  function showError(message: string) {
    setError(message);
    setErrorSerial((n) => n + 1);
  }

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (running.current) return;
    const check = checkForm(config.intakeFields, {
      name,
      email,
      requesterType,
      records,
      answers,
      token,
    });
    if (!check.ok) {
      setInvalid(check.invalid);
      showError([check.key ? text(check.key) : '', check.detail ?? ''].filter(Boolean).join(' '));
      return;
    }
    setError(null);
    setInvalid({ name: false, records: false });
    running.current = true;
    setSubmitting(true);
    try {
      setConfirmed(await api.submit(slug, check.input));
    } catch {
      showError(text('portal.error.submitFailed'));
      setToken('');
      setResetCount((n) => n + 1);
    } finally {
      running.current = false;
      setSubmitting(false);
    }
  }

  if (confirmed) return <Confirmation displayId={confirmed} />;
  const b = config.branding;
  return (
    <>
      <main className="portal-page" id="main-content" style={brandStyle(b)}>
        <Masthead
          view="intake"
          kicker={text('portal.kicker')}
          slot={
            config.requesterStatusPageEnabled ? (
              <a href={statusAddress({ host, slug })}>{text('portal.checkStatus')}</a>
            ) : null
          }
        />
        {b.introText ? (
          <section className="portal-intro" aria-label={text('portal.intro.label')}>
            <p>{b.introText}</p>
          </section>
        ) : null}
        <section className="portal-deflection" aria-label={text('portal.deflection.label')}>
          <h2>{text('portal.beforeYouSubmit')}</h2>
          <p>{brandTexts(b, text).deflectionText}</p>
        </section>
        {error ? (
          <div ref={errorBox} tabIndex={-1} id={ERROR_ID} className="portal-error">
            <Banner tone="over">{error}</Banner>
          </div>
        ) : null}
        <form className="portal-form" noValidate onSubmit={(e) => void submit(e)}>
          <fieldset disabled={submitting} aria-describedby={error ? ERROR_ID : undefined}>
            <legend>{text('portal.legend')}</legend>
            <p className="field-hint">{text('portal.requiredKey')}</p>
            <div className="field">
              <label htmlFor="portal-name" className="field-label">
                {text('portal.name.label')}
                <span aria-hidden="true"> *</span>
              </label>
              <input
                id="portal-name"
                autoComplete="name"
                aria-required="true"
                aria-invalid={invalid.name || undefined}
                aria-errormessage={invalid.name ? ERROR_ID : undefined}
                value={name}
                onChange={(e) => setName(e.target.value)}
              />
            </div>
            <div className="field">
              <label htmlFor="portal-email" className="field-label">
                {text('portal.email.label')}{' '}
                <span className="field-hint">{text('portal.email.hint')}</span>
              </label>
              <input
                id="portal-email"
                type="email"
                autoComplete="email"
                value={email}
                onChange={(e) => setEmail(e.target.value)}
              />
            </div>
            <div className="field">
              <label htmlFor="portal-type" className="field-label">
                {text('portal.type.label')}
              </label>
              <select
                id="portal-type"
                value={requesterType}
                onChange={(e) => setRequesterType(e.target.value)}
              >
                {REQUESTER_TYPES.map((r) => (
                  <option key={r.value} value={r.value}>
                    {text(r.key)}
                  </option>
                ))}
              </select>
            </div>
            <div className="field">
              <label htmlFor="portal-records" className="field-label">
                {text('portal.records.label')}
                <span aria-hidden="true"> *</span>
              </label>
              <textarea
                id="portal-records"
                className="portal-textarea"
                aria-required="true"
                aria-invalid={invalid.records || undefined}
                aria-errormessage={invalid.records ? ERROR_ID : undefined}
                placeholder={text('portal.records.placeholder')}
                value={records}
                onChange={(e) => setRecords(e.target.value)}
              />
            </div>
            {fields.map((f) => (
              <ExtraQuestion
                key={f.key}
                field={f}
                value={answers[f.key]}
                onChange={(v) => setAnswers((a) => ({ ...a, [f.key]: v }))}
              />
            ))}
            <BotCheck
              onToken={setToken}
              resetCount={resetCount}
              challengeUrl={CHALLENGE_URL}
              locale={locale}
              label={text('portal.botCheck.label')}
            />
            <button type="submit" className="btn btn-primary portal-submit" disabled={submitting}>
              {submitting ? text('portal.submitting') : text('portal.submit')}
            </button>
          </fieldset>
        </form>
      </main>
      <PortalFooter />
    </>
  );
}
