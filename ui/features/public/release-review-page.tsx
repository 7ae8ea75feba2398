/**
 * The page a requester's release link opens: it trades the link's token and
 * redeem secret for short-lived download addresses and lists the files.
 * Backend messages are never shown; every failure reads the same. The link
 * names no agency, so the portal's default look frames it, with the portal's
 * language choice (address, stored choice, browser) and picker.
 */
import { useEffect, useMemo, useRef, useState } from 'react';
import { I18nextProvider } from 'react-i18next';
import { Banner } from '../../shared/ui/banner';
import { mutation, publicClient } from '../../shared/data/client';
import { createPortalI18n } from './i18n/portal-i18n';
import {
  chooseLocale,
  htmlLang,
  readStoredLocale,
  storeLocale,
  type PortalLocale,
} from './i18n/portal-locale';
import { FALLBACK_CONFIG, PortalApi } from './portal-api';
import { LanguagePicker, Masthead, PortalFooter } from './portal-chrome';
import { PortalContext, usePortalText, type PortalShared } from './portal-context';
import { filesToShow, parseReleaseReview, type ReleaseFileLink } from './release-review-reply';
import { releaseReviewTexts, type ReleaseReviewTexts } from './release-review-texts';
import './portal.css';
import './release-pages.css';

type ReviewState =
  | { kind: 'loading' }
  | { kind: 'error'; message: 'noLink' | 'unavailable' }
  | { kind: 'done'; files: ReleaseFileLink[] };

async function openRelease(token: string, redeemSecret: string): Promise<ReleaseFileLink[]> {
  const answer = await mutation(
    'getReleaseReview',
    publicClient(),
  )({
    op: 'view',
    token,
    redeemSecret,
  });
  const first = answer.errors?.[0];
  if (first) throw new Error(typeof first.message === 'string' ? first.message : 'open failed');
  return filesToShow(parseReleaseReview(answer.data));
}

/** The default agency's look: this page shows the same for every agency. */
const REVIEW_CONFIG = { ...FALLBACK_CONFIG, tenantResolved: true };

export default function ReleaseReviewPage({
  token,
  redeemSecret,
}: {
  token: string;
  redeemSecret: string;
}) {
  const [locale, setLocale] = useState<PortalLocale>(() =>
    chooseLocale({
      search: window.location.search,
      stored: readStoredLocale(),
      browser: navigator.languages,
    }),
  );
  const i18n = useMemo(() => createPortalI18n(locale), [locale]);
  const api = useMemo(() => new PortalApi(null), []);
  const shared: PortalShared = {
    host: window.location.host,
    config: REVIEW_CONFIG,
    api,
    locale,
    setLocale: (l) => {
      storeLocale(l);
      setLocale(l);
    },
  };
  return (
    <I18nextProvider i18n={i18n}>
      <PortalContext.Provider value={shared}>
        <ReleaseReview
          token={token}
          redeemSecret={redeemSecret}
          locale={locale}
          texts={releaseReviewTexts(locale)}
        />
      </PortalContext.Provider>
    </I18nextProvider>
  );
}

function ReleaseReview({
  token,
  redeemSecret,
  locale,
  texts,
}: {
  token: string;
  redeemSecret: string;
  locale: PortalLocale;
  texts: ReleaseReviewTexts;
}) {
  const text = usePortalText();
  const [state, setState] = useState<ReviewState>(() =>
    token && redeemSecret ? { kind: 'loading' } : { kind: 'error', message: 'noLink' },
  );
  const started = useRef(false);
  const result = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (started.current || !token || !redeemSecret) return;
    started.current = true; // once per page, even when rendered twice
    let live = true;
    openRelease(token, redeemSecret).then(
      (files) => {
        if (live) setState({ kind: 'done', files });
      },
      () => {
        if (live) setState({ kind: 'error', message: 'unavailable' });
      },
    );
    return () => {
      live = false;
      started.current = false;
    };
  }, [token, redeemSecret]);

  useEffect(() => {
    if (state.kind !== 'loading') result.current?.focus();
  }, [state.kind]);

  return (
    <div className="release-page" lang={htmlLang(locale)}>
      <Masthead
        view="status"
        kicker={texts.kicker}
        lede={texts.intro}
        navigation={
          <nav className="portal-nav" aria-label={text('portal.nav.label')}>
            <LanguagePicker />
          </nav>
        }
      />
      <main className="release-page-body" id="main-content">
        {state.kind === 'loading' ? (
          <p role="status" aria-busy="true">
            {texts.loading}
          </p>
        ) : (
          <div ref={result} tabIndex={-1} className="release-page-result">
            {state.kind === 'error' ? (
              <Banner tone="over">{texts[state.message]}</Banner>
            ) : (
              <section className="card card-pad" aria-labelledby="release-ready-h">
                <h2 id="release-ready-h">{texts.readyHeading}</h2>
                {state.files.length === 0 ? (
                  <p>{texts.unavailable}</p>
                ) : (
                  <>
                    <p>{texts.readyBody}</p>
                    <ul className="release-page-files">
                      {state.files.map((file) => (
                        <li key={file.fileId}>
                          {file.external ? (
                            <>
                              <a href={file.url} target="_blank" rel="noopener noreferrer">
                                {file.name}
                              </a>{' '}
                              <span className="pill">{texts.externalLabel}</span>{' '}
                              <span className="release-page-note">{texts.externalNote}</span>
                            </>
                          ) : (
                            <a href={file.url} download={file.name}>
                              {file.name}
                            </a>
                          )}
                        </li>
                      ))}
                    </ul>
                  </>
                )}
              </section>
            )}
          </div>
        )}
      </main>
      <PortalFooter bare />
    </div>
  );
}
