/** The status page: look up a request by confirmation number and e-mail, then its released files. */
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { Banner } from '../../shared/ui/banner';
import type { PortalKey } from './i18n/catalog-en';
import type { LookupResult, ReleaseFileLink } from './portal-api';
import { ContactList, Masthead, PortalFooter } from './portal-chrome';
import { submitAddress } from './portal-addresses';
import { brandStyle } from '../../domain/portal-branding';
import { usePortal, usePortalText } from './portal-context';
import { FileLinkList } from './portal-file-links';

const STATUS_KEYS: Record<string, PortalKey> = {
  intake: 'reqstatus.intake',
  routed: 'reqstatus.routed',
  assembling: 'reqstatus.assembling',
  responded: 'reqstatus.responded',
  closed: 'reqstatus.closed',
  withdrawn: 'reqstatus.withdrawn',
  deflected: 'reqstatus.deflected',
};

export function publicStatusKey(status: string): PortalKey {
  return STATUS_KEYS[status] ?? 'reqstatus.unknown';
}

function prefilledId(): string {
  return (new URLSearchParams(window.location.search).get('id') ?? '').trim();
}

function ReleaseSection({ releaseKey }: { releaseKey: { id: string; email: string } }) {
  const { api, slug } = usePortal();
  const text = usePortalText();
  const [checking, setChecking] = useState(false);
  const [files, setFiles] = useState<ReleaseFileLink[] | null>(null);
  const [failed, setFailed] = useState(false);
  const [serial, setSerial] = useState(0);
  const region = useRef<HTMLDivElement>(null);
  const running = useRef(false);
  useEffect(() => {
    if (serial > 0) region.current?.focus();
  }, [serial]);

  async function check() {
    if (running.current) return;
    running.current = true;
    setChecking(true);
    setFiles(null);
    setFailed(false);
    try {
      const result = await api.release(slug, releaseKey.id, releaseKey.email);
      setFiles(result.ready ? result.files : []);
    } catch {
      setFailed(true);
    } finally {
      running.current = false;
      setChecking(false);
      setSerial((n) => n + 1);
    }
  }

  return (
    <section className="portal-release" aria-labelledby="portal-release-heading">
      <h3 id="portal-release-heading">{text('status.release.heading')}</h3>
      <p>{text('status.release.body')}</p>
      <button type="button" className="btn" disabled={checking} onClick={() => void check()}>
        {checking ? text('status.release.checking') : text('status.release.button')}
      </button>
      <div ref={region} tabIndex={-1} className="portal-release-result">
        {failed ? <Banner tone="over">{text('status.release.error')}</Banner> : null}
        {files && files.length > 0 ? (
          <>
            <h4>{text('status.release.ready.heading')}</h4>
            <p>{text('status.release.ready.body')}</p>
            <FileLinkList files={files} />
          </>
        ) : null}
        {files && files.length === 0 ? <p>{text('status.release.none')}</p> : null}
      </div>
    </section>
  );
}

function ResultCard({
  result,
  releaseKey,
}: {
  result: LookupResult;
  releaseKey: { id: string; email: string } | null;
}) {
  const { config, host, slug } = usePortal();
  const text = usePortalText();
  if (!result.found)
    return (
      <>
        <h2>{text('status.notFound.heading')}</h2>
        <p>{text('status.notFound.body')}</p>
        <ol>
          <li>{text('status.notFound.checkEmail')}</li>
          <li>{text('status.notFound.exactMatch')}</li>
          <li>{text('status.notFound.tryAgain')}</li>
        </ol>
        <section aria-labelledby="portal-stuck">
          <h3 id="portal-stuck">{text('status.notFound.contactHeading')}</h3>
          <p>{text('status.notFound.contactBody')}</p>
          <ContactList branding={config.branding} />
        </section>
        <p>
          <a href={submitAddress({ host, slug })}>{text('status.notFound.submit')}</a>
        </p>
      </>
    );
  const dates: [PortalKey, string | undefined][] = [
    ['status.result.initialDue', result.initialResponseDue],
    ['status.result.substantiveDue', result.substantiveResponseDue],
    ['status.result.appealEnds', result.appealWindowEnds],
  ];
  return (
    <>
      <h2>
        {text('status.result.heading')} <span className="mono">{result.displayId}</span>
      </h2>
      <dl className="portal-facts">
        <div className="portal-fact">
          <dt>{text('status.result.statusTerm')}</dt>
          <dd>{text(publicStatusKey(result.status))}</dd>
        </div>
        {dates.map(([key, date]) =>
          date ? (
            <div key={key} className="portal-fact">
              <dt>{text(key)}</dt>
              <dd className="mono">{date}</dd>
            </div>
          ) : null,
        )}
      </dl>
      <p className="field-hint">{text('status.result.datesNote')}</p>
      {releaseKey ? <ReleaseSection releaseKey={releaseKey} /> : null}
    </>
  );
}

export function PortalStatus() {
  const { config, api, slug } = usePortal();
  const text = usePortalText();
  const [displayId, setDisplayId] = useState(prefilledId);
  const [email, setEmail] = useState('');
  const [looking, setLooking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<LookupResult | null>(null);
  const [releaseKey, setReleaseKey] = useState<{ id: string; email: string } | null>(null);
  const [errorSerial, setErrorSerial] = useState(0);
  const [resultSerial, setResultSerial] = useState(0);
  const running = useRef(false);
  const errorBox = useRef<HTMLDivElement>(null);
  const card = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (errorSerial > 0) errorBox.current?.focus();
  }, [errorSerial]);
  useEffect(() => {
    if (resultSerial > 0) card.current?.focus();
  }, [resultSerial]);

  async function lookUp(event: FormEvent) {
    event.preventDefault();
    if (running.current) return;
    const id = displayId.trim();
    const mail = email.trim();
    if (id === '' || mail === '') {
      setError(text('status.error.missingFields'));
      setErrorSerial((n) => n + 1);
      return;
    }
    setError(null);
    setResult(null);
    setReleaseKey(null);
    running.current = true;
    setLooking(true);
    try {
      const found = await api.lookup(slug, id, mail);
      setResult(found);
      if (found.found) setReleaseKey({ id, email: mail });
      setResultSerial((n) => n + 1);
    } catch {
      setError(text('status.error.lookupFailed'));
      setErrorSerial((n) => n + 1);
    } finally {
      running.current = false;
      setLooking(false);
    }
  }

  return (
    <>
      <main className="portal-page" id="main-content" style={brandStyle(config.branding)}>
        <Masthead view="status" kicker={text('status.kicker')} lede={text('status.intro')} />
        {error ? (
          <div ref={errorBox} tabIndex={-1} className="portal-error">
            <Banner tone="over">{error}</Banner>
          </div>
        ) : null}
        <form className="portal-form" noValidate onSubmit={(e) => void lookUp(e)}>
          <fieldset disabled={looking}>
            <legend>{text('status.legend')}</legend>
            <div className="field">
              <label htmlFor="portal-status-id" className="field-label">
                {text('status.displayId.label')}
              </label>
              <input
                id="portal-status-id"
                required
                aria-required="true"
                autoComplete="off"
                placeholder="REQ-2026-0001"
                value={displayId}
                onChange={(e) => setDisplayId(e.target.value)}
              />
            </div>
            <div className="field">
              <label htmlFor="portal-status-email" className="field-label">
                {text('status.email.label')}
              </label>
              <input
                id="portal-status-email"
                type="email"
                required
                aria-required="true"
                autoComplete="email"
                value={email}
                onChange={(e) => setEmail(e.target.value)}
              />
            </div>
            <button type="submit" className="btn btn-primary" disabled={looking}>
              {looking ? text('status.submitting') : text('status.submit')}
            </button>
          </fieldset>
        </form>
        <div ref={card} tabIndex={-1} role="status" className="portal-card portal-result">
          {result ? <ResultCard result={result} releaseKey={releaseKey} /> : null}
        </div>
      </main>
      <PortalFooter />
    </>
  );
}
