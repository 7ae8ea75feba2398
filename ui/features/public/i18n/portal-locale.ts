/** The portal's three languages and how one is chosen when a page opens. */
export const PORTAL_LOCALES = ['en', 'en-simple', 'es'] as const;
export type PortalLocale = (typeof PORTAL_LOCALES)[number];

export const LOCALE_NAMES: Record<PortalLocale, string> = {
  en: 'English',
  'en-simple': 'Simple English',
  es: 'Español',
};

export const LOCALE_STORAGE_KEY = 'tavrimo.portal.locale';

export function isPortalLocale(value: unknown): value is PortalLocale {
  return typeof value === 'string' && (PORTAL_LOCALES as readonly string[]).includes(value);
}

/** The page's language attribute for a locale. */
export function htmlLang(locale: PortalLocale): 'en' | 'es' {
  return locale === 'es' ? 'es' : 'en';
}

export interface LocaleSources {
  search: string;
  stored: string | null;
  browser: readonly string[];
}

/** `?lang=`, then the stored choice, then the browser's languages (never Simple English). */
export function chooseLocale({ search, stored, browser }: LocaleSources): PortalLocale {
  const asked = new URLSearchParams(search).get('lang');
  if (isPortalLocale(asked)) return asked;
  if (isPortalLocale(stored)) return stored;
  for (const language of browser) {
    const primary = (language.split('-')[0] ?? '').toLowerCase();
    if (primary === 'es') return 'es';
    if (primary === 'en') return 'en';
  }
  return 'en';
}

export function readStoredLocale(): string | null {
  try {
    return window.localStorage.getItem(LOCALE_STORAGE_KEY);
  } catch {
    return null;
  }
}

export function storeLocale(locale: PortalLocale): void {
  try {
    window.localStorage.setItem(LOCALE_STORAGE_KEY, locale);
  } catch {
    // Storage may be full or blocked; the choice still holds for this page.
  }
}
