/** The portal's shared page parts: masthead, section navigation, language picker, footer. */
import type { ReactNode } from 'react';
import type { PortalKey } from './i18n/catalog-en';
import { isPortalLocale, LOCALE_NAMES, PORTAL_LOCALES } from './i18n/portal-locale';
import { libraryAddress, statusAddress, submitAddress } from './portal-addresses';
import {
  brandStyle,
  cssUrl,
  DEFAULT_AGENCY_NAME,
  monogram,
  phoneLink,
  type PortalBranding,
} from '../../domain/portal-branding';
import { brandTexts } from './portal-brand-texts';
import { usePortal, usePortalText } from './portal-context';

const PRODUCT_URL = setting(import.meta.env.VITE_TAVRIMO_URL, 'https://tavrimo.example/');
const ACCESSIBILITY_URL = setting(
  import.meta.env.VITE_ACCESSIBILITY_URL,
  new URL('/accessibility/', PRODUCT_URL).toString(),
);
const PRIVACY_URL = setting(
  import.meta.env.VITE_PRIVACY_URL,
  new URL('/privacy/', PRODUCT_URL).toString(),
);

function setting(value: unknown, fallback: string): string {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : fallback;
}

export type PortalPage = 'intake' | 'status' | 'library';

export function LanguagePicker() {
  const { locale, setLocale } = usePortal();
  const text = usePortalText();
  return (
    <label className="portal-lang">
      <span>{text('lang.label')}</span>
      <select
        value={locale}
        onChange={(e) => {
          if (isPortalLocale(e.target.value)) setLocale(e.target.value);
        }}
      >
        {PORTAL_LOCALES.map((l) => (
          <option key={l} value={l} lang={l === 'es' ? 'es' : 'en'}>
            {LOCALE_NAMES[l]}
          </option>
        ))}
      </select>
    </label>
  );
}

export function SectionNav({ current }: { current: PortalPage | null }) {
  const { slug, host, config } = usePortal();
  const text = usePortalText();
  const ctx = { host, slug };
  const links: { page: PortalPage; href: string; label: PortalKey }[] = [
    { page: 'intake', href: submitAddress(ctx), label: 'portal.nav.submit' },
  ];
  if (current === 'status' || config.requesterStatusPageEnabled)
    links.push({ page: 'status', href: statusAddress(ctx), label: 'portal.nav.status' });
  // The reading room always has a page of its own (it says so when nothing is published yet),
  // so the menu always leads there.
  links.push({ page: 'library', href: libraryAddress(ctx), label: 'portal.nav.library' });
  return (
    <nav className="portal-nav" aria-label={text('portal.nav.label')}>
      <ul>
        {links.map((l) => (
          <li key={l.page}>
            <a href={l.href} aria-current={l.page === current ? 'page' : undefined}>
              {text(l.label)}
            </a>
          </li>
        ))}
      </ul>
      <LanguagePicker />
    </nav>
  );
}

export interface MastheadProps {
  view: PortalPage;
  kicker: string;
  lede?: string;
  slot?: ReactNode;
  /** Replaces the section navigation (a page outside the agency's portal). */
  navigation?: ReactNode;
}

export function Masthead({ view, kicker, lede, slot, navigation }: MastheadProps) {
  const { config } = usePortal();
  const text = usePortalText();
  const b = config.branding;
  const hero = b.headerImageUrl;
  return (
    <header
      className={hero ? 'portal-mh portal-mh-hero' : 'portal-mh portal-mh-base'}
      data-view={view}
      style={hero ? { backgroundImage: cssUrl(hero) } : undefined}
    >
      {hero ? <div className="portal-mh-scrim" aria-hidden="true" /> : null}
      {navigation ?? <SectionNav current={view} />}
      <div className="portal-mh-body">
        {hero ? (
          <div className="portal-medallion">
            {b.logoUrl ? (
              <img src={b.logoUrl} alt="" />
            ) : (
              <span aria-hidden="true">{monogram(b.agencyName)}</span>
            )}
          </div>
        ) : b.logoUrl ? (
          <img className="portal-logo" src={b.logoUrl} alt={`${b.agencyName} logo`} />
        ) : (
          <span className="portal-monogram" aria-hidden="true">
            {monogram(b.agencyName)}
          </span>
        )}
        <p className="portal-kicker">{kicker}</p>
        <h1 className="portal-agency">{b.agencyName}</h1>
        <p className="portal-lede">{lede ?? brandTexts(b, text).rightsStatement}</p>
        {slot ? <div className="portal-mh-slot">{slot}</div> : null}
      </div>
    </header>
  );
}

export function ContactList({ branding }: { branding: PortalBranding }) {
  const text = usePortalText();
  const tel = branding.contactPhone ? phoneLink(branding.contactPhone) : null;
  const items: ReactNode[] = [];
  if (tel && branding.contactPhone)
    items.push(
      <li key="phone">
        {text('portal.contact.phone')} <a href={tel}>{branding.contactPhone}</a>
      </li>,
    );
  if (branding.contactEmail)
    items.push(
      <li key="email">
        {text('portal.contact.email')}{' '}
        <a href={`mailto:${branding.contactEmail}`}>{branding.contactEmail}</a>
      </li>,
    );
  if (branding.contactUrl)
    items.push(
      <li key="web">
        <a href={branding.contactUrl} target="_blank" rel="noopener noreferrer">
          {text('portal.contact.website')}{' '}
          <span className="visually-hidden">{text('portal.contact.newTab')}</span>
        </a>
      </li>,
    );
  return items.length > 0 ? <ul className="portal-contact-list">{items}</ul> : null;
}

export function PortalFooter({ bare }: { bare?: boolean }) {
  const { config } = usePortal();
  const text = usePortalText();
  const b = config.branding;
  return (
    <footer
      className="portal-colophon"
      aria-label={text('portal.footer.label')}
      style={brandStyle(b)}
    >
      {!bare && b.agencyName !== DEFAULT_AGENCY_NAME ? (
        <p className="portal-colophon-agency">{b.agencyName}</p>
      ) : null}
      {!bare ? <ContactList branding={b} /> : null}
      <p>
        <a href={ACCESSIBILITY_URL} target="_blank" rel="noopener noreferrer">
          {text('portal.footer.accessibility')}
        </a>
      </p>
      <p>
        <a href={PRIVACY_URL} target="_blank" rel="noopener noreferrer">
          {text('portal.footer.privacy')}
        </a>
      </p>
      <p>
        <a href={PRODUCT_URL} target="_blank" rel="noopener noreferrer">
          {text('portal.footer.poweredBy')}
        </a>
      </p>
    </footer>
  );
}

/** A portal page: its main element carries the agency's colours. */
export function PortalPageFrame({ children }: { children: ReactNode }) {
  const { config } = usePortal();
  return (
    <>
      <main className="portal-page" id="main-content" style={brandStyle(config.branding)}>
        {children}
      </main>
      <PortalFooter />
    </>
  );
}
