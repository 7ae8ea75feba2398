import { describe, expect, it } from 'vitest';
import { EN, ENGLISH_ONLY_PREFIXES } from './catalog-en';
import { EN_SIMPLE } from './catalog-en-simple';
import { ES } from './catalog-es';
import { createPortalI18n } from './portal-i18n';
import { chooseLocale, htmlLang } from './portal-locale';

const translatedKeys = Object.keys(EN).filter(
  (key) => !ENGLISH_ONLY_PREFIXES.some((prefix) => key.startsWith(prefix)),
);

describe('portal catalogues', () => {
  it.each([
    ['en', EN as Record<string, unknown>, Object.keys(EN)],
    ['en-simple', EN_SIMPLE as Record<string, unknown>, translatedKeys],
    ['es', ES as Record<string, unknown>, translatedKeys],
  ])('%s has a non-empty text for every key', (_name, catalog, keys) => {
    const missing = keys.filter((key) => {
      const text = catalog[key];
      return typeof text !== 'string' || text.trim() === '';
    });
    expect(missing).toEqual([]);
  });

  it('translations hold no key English lacks', () => {
    for (const catalog of [EN_SIMPLE, ES]) {
      expect(Object.keys(catalog).filter((key) => !(key in EN))).toEqual([]);
    }
  });

  it('shows the page texts given as examples and keeps the English-only pages in English', () => {
    const es = createPortalI18n('es');
    expect(es.t('portal.nav.submit')).toBe('Enviar una solicitud');
    expect(es.t('portal.footer.poweredBy')).toBe('Funciona con Tavrimo');
    expect(es.t('library.heading')).toBe('Released records');
    expect(createPortalI18n('en-simple').t('portal.nav.submit')).toBe('Send a request');
    expect(createPortalI18n('en-simple').t('portal.unavailable.heading')).toBe(
      EN['portal.unavailable.heading'],
    );
  });
});

describe('language choice', () => {
  it.each([
    [
      '?lang=es beats a stored choice',
      { search: '?lang=es', stored: 'en-simple', browser: [] },
      'es',
    ],
    ['stored choice', { search: '', stored: 'en-simple', browser: ['es'] }, 'en-simple'],
    [
      'invalid stored value is ignored',
      { search: '?lang=fr', stored: 'xx', browser: ['es-MX'] },
      'es',
    ],
    ['browser order', { search: '', stored: null, browser: ['de-DE', 'es-MX', 'en-US'] }, 'es'],
    ['browser English', { search: '', stored: null, browser: ['EN-gb'] }, 'en'],
    ['nothing usable', { search: '', stored: null, browser: ['de'] }, 'en'],
  ] as const)('%s', (_name, sources, expected) => {
    expect(chooseLocale(sources)).toBe(expected);
  });

  it('sets the document language by locale', () => {
    expect([htmlLang('en'), htmlLang('en-simple'), htmlLang('es')]).toEqual(['en', 'en', 'es']);
  });
});
