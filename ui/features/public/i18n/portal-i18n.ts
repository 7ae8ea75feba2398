/**
 * The portal's text lookup: one i18next instance over the three catalogues. A key missing or
 * empty in the chosen language shows the English text; the "not available" page and the
 * reading room are English in every language.
 */
import i18next, { type i18n } from 'i18next';
import { EN, type PortalKey } from './catalog-en';
import { EN_SIMPLE } from './catalog-en-simple';
import { ES } from './catalog-es';
import type { PortalLocale } from './portal-locale';

export function createPortalI18n(locale: PortalLocale): i18n {
  const instance = i18next.createInstance();
  void instance.init({
    lng: locale,
    fallbackLng: 'en',
    load: 'currentOnly',
    supportedLngs: ['en', 'en-simple', 'es'],
    // Keys hold dots: they are flat names, not paths.
    keySeparator: false,
    nsSeparator: false,
    returnEmptyString: false,
    interpolation: { escapeValue: false },
    initAsync: false,
    resources: {
      en: { translation: EN },
      'en-simple': { translation: EN_SIMPLE },
      es: { translation: ES },
    },
  });
  return instance;
}

export type { PortalKey };
