import { describe, expect, it } from 'vitest';
import {
  brandStyle,
  cssUrl,
  DEFAULT_BRANDING,
  monogram,
  phoneLink,
  readBranding,
} from '../../domain/portal-branding';
import { libraryAddress, statusAddress, submitAddress } from './portal-addresses';

describe('readBranding', () => {
  it('falls back field by field', () => {
    const b = readBranding(
      JSON.stringify({
        agencyName: '  Town of Ashford ',
        rightsStatement: 'x'.repeat(4001),
        brandColor: '#ABC',
        accentColor: 'red',
        logoUrl: 'javascript:alert(1)',
        contactUrl: 'HTTPS://town.example/records',
        contactPhone: '555',
        contactEmail: 'Clerk@Town.Example',
      }),
    );
    expect(b.agencyName).toBe('Town of Ashford');
    expect(b.rightsStatement).toBe(DEFAULT_BRANDING.rightsStatement);
    expect(b.brandColor).toBe('#aabbcc');
    expect(b.accentColor).toBeUndefined();
    expect(b.logoUrl).toBeUndefined();
    expect(b.contactUrl).toBe('HTTPS://town.example/records');
    expect(b.contactPhone).toBeUndefined();
    expect(b.contactEmail).toBe('clerk@town.example');
  });

  it.each(['{not json', '[1]', 42, null])('gives the defaults for %s', (input) => {
    expect(readBranding(input)).toEqual(DEFAULT_BRANDING);
  });
});

describe('page chrome from branding', () => {
  it('deepens the brand colour and leaves absent colours alone', () => {
    expect(brandStyle({ ...DEFAULT_BRANDING, brandColor: '#1d3a5f' })).toEqual({
      '--seal': '#1d3a5f',
      '--seal-deep': '#18304e',
    });
    expect(brandStyle(DEFAULT_BRANDING)).toEqual({});
  });

  it.each([
    ['Town of Ashford', 'TO'],
    ['ashford', 'A'],
    ['   ', '•'],
  ])('monogram of %j is %s', (name, expected) => {
    expect(monogram(name)).toBe(expected);
  });

  it.each([
    ['(555) 010-0100 ext. 12', 'tel:5550100100;ext=12'],
    ['+1 555 010 0100', 'tel:+15550100100'],
    ['555', null],
  ])('phone %s links to %s', (entered, expected) => {
    expect(phoneLink(entered)).toBe(expected);
  });

  it('escapes an image address for CSS', () => {
    expect(cssUrl('https://x/a"b(c)\\d')).toBe('url("https://x/a\\"b\\(c\\)\\\\d")');
  });
});

describe('portal addresses', () => {
  const base = 'portal.example';
  it('uses the short form on a portal host even when the slug is known', () => {
    const ctx = { host: 'town-1.portal.example:8443', slug: 'town-1', base };
    expect(statusAddress(ctx, 'REQ-2026-0001')).toBe('/status?id=REQ-2026-0001');
    expect(submitAddress(ctx)).toBe('/');
    expect(libraryAddress(ctx)).toBe('/library');
  });
  it('uses the slug path elsewhere', () => {
    const ctx = { host: 'localhost:8080', slug: 'town-1', base };
    expect(statusAddress(ctx, ' REQ-2026-0001 ')).toBe('/app/p/town-1/status?id=REQ-2026-0001');
    expect(submitAddress(ctx)).toBe('/app/p/town-1');
    expect(submitAddress({ host: 'localhost', base })).toBe('/app');
    expect(statusAddress({ host: 'portal.example', base })).toBe('/status');
  });
});
