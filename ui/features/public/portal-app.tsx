/** The public portal of one agency: its configuration, language and the chosen view. */
import { useEffect, useMemo, useRef, useState } from 'react';
import { I18nextProvider } from 'react-i18next';
import { Banner } from '../../shared/ui/banner';
import type { PortalView } from '../../domain/portal-selection';
import { createPortalI18n } from './i18n/portal-i18n';
import {
  chooseLocale,
  htmlLang,
  readStoredLocale,
  storeLocale,
  type PortalLocale,
} from './i18n/portal-locale';
import { PortalApi, type PortalConfig } from './portal-api';
import { LanguagePicker, PortalFooter } from './portal-chrome';
import { PortalContext, usePortalText, type PortalShared } from './portal-context';
import { PortalIntake } from './portal-intake';
import { PortalLibrary } from './portal-library';
import { PortalStatus } from './portal-status';
import { includedPublicEndpoint } from './public-client';
import './portal.css';

function Loading() {
  const text = usePortalText();
  return (
    <main className="portal-page portal-loading" id="main-content">
      <p role="status" aria-live="polite">
        {text('portal.unavailable.loading')}
      </p>
    </main>
  );
}

function NotAvailable() {
  const text = usePortalText();
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => box.current?.focus(), []);
  return (
    <>
      <main className="portal-page" id="main-content">
        <div className="portal-unavailable-lang">
          <LanguagePicker />
        </div>
        <div ref={box} tabIndex={-1}>
          <Banner tone="over" block>
            <h1>{text('portal.unavailable.heading')}</h1>
            <p>{text('portal.unavailable.body')}</p>
          </Banner>
        </div>
      </main>
      <PortalFooter bare />
    </>
  );
}

/** Sets the page's language while the portal is shown; puts the old one back afterwards. */
function useDocumentLanguage(locale: PortalLocale) {
  useEffect(() => {
    const root = document.documentElement;
    const previous = root.getAttribute('lang');
    root.setAttribute('lang', htmlLang(locale));
    return () => {
      if (previous === null) root.removeAttribute('lang');
      else root.setAttribute('lang', previous);
    };
  }, [locale]);
}

export interface PortalAppProps {
  slug?: string;
  view: PortalView;
  api?: PortalApi;
}

export function PortalApp({ slug, view, api: given }: PortalAppProps) {
  const api = useMemo(() => given ?? new PortalApi(includedPublicEndpoint()), [given]);
  const [locale, setLocaleState] = useState<PortalLocale>(() =>
    chooseLocale({
      search: window.location.search,
      stored: readStoredLocale(),
      browser: navigator.languages,
    }),
  );
  const i18n = useMemo(() => createPortalI18n(locale), [locale]);
  const [config, setConfig] = useState<PortalConfig | null>(null);
  useDocumentLanguage(locale);

  useEffect(() => {
    let live = true;
    void api.config(slug).then((c) => {
      if (live) setConfig(c);
    });
    return () => {
      live = false;
    };
  }, [api, slug]);

  const shared: PortalShared | null = config && {
    slug,
    host: window.location.host,
    config,
    api,
    locale,
    setLocale: (l) => {
      storeLocale(l);
      setLocaleState(l);
    },
  };

  return (
    <I18nextProvider i18n={i18n}>
      {!shared ? (
        <Loading />
      ) : (
        <PortalContext.Provider value={shared}>
          {!shared.config.tenantResolved ? (
            <NotAvailable />
          ) : view === 'library' ? (
            <PortalLibrary />
          ) : view === 'status' ? (
            <PortalStatus />
          ) : (
            <PortalIntake />
          )}
        </PortalContext.Provider>
      )}
    </I18nextProvider>
  );
}

export default PortalApp;
