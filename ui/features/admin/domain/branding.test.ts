import { describe, expect, it } from 'vitest';
import {
  brandingImageProblem,
  contrastFailures,
  contrastRatio,
  letterheadPayload,
  portalPayload,
  readBrandingImage,
  readPortalDraft,
  type PortalDraft,
} from './branding';
import { DEFAULT_AGENCY_NAME } from '../../../domain/portal-branding';

const portal = (over: Partial<PortalDraft> = {}): PortalDraft => ({
  ...readPortalDraft(null),
  ...over,
});

describe('branding images', () => {
  it.each([
    ['letterhead-logo', 'image/png', 6 * 1024 * 1024, 'image exceeds the 5 MiB limit'],
    [
      'letterhead-logo',
      'image/bmp',
      100,
      'unsupported image type (PNG, JPEG, WebP, GIF, or SVG only)',
    ],
    ['portal-logo', 'image/png', 0, 'file is empty'],
    ['portal-logo', 'image/png', Number.NaN, 'missing or invalid file size'],
    ['favicon', 'image/png', 100, 'unknown branding asset kind'],
    ['portal-header', 'image/svg+xml', 5_242_880, null],
  ])('%s %s %d', (kind, type, size, problem) => {
    expect(brandingImageProblem(kind, type, size)).toBe(problem);
  });

  it('a stored reference without a web address is no image', () => {
    expect(readBrandingImage('{"url":"javascript:alert(1)"}')).toBeNull();
    expect(
      readBrandingImage({ url: 'https://x.example/a.png', size: -3, contentType: 'x' }),
    ).toEqual({
      url: 'https://x.example/a.png',
      key: '',
      contentType: '',
      size: 0,
    });
  });
});

describe('letterhead payload', () => {
  it('stores the three trimmed fields, or null when all are blank', () => {
    expect(letterheadPayload({ agencyName: ' Village ', address: '', footer: ' ' }, null)).toEqual({
      letterheadJson: '{"agencyName":"Village","address":"","footer":""}',
      letterheadLogoJson: null,
    });
    expect(
      letterheadPayload({ agencyName: ' ', address: '\n', footer: '' }, null).letterheadJson,
    ).toBeNull();
  });

  it.each([
    [
      { agencyName: 'x'.repeat(201), address: '', footer: '' },
      'agency name must be 200 characters or fewer',
    ],
    [
      { agencyName: '', address: 'x'.repeat(1001), footer: '' },
      'address must be 1000 characters or fewer',
    ],
    [
      { agencyName: '', address: '', footer: ` ${'x'.repeat(299)} ` },
      'footer must be 300 characters or fewer',
    ],
  ])('checks lengths as typed: %#', (letterhead, message) => {
    expect(() => letterheadPayload(letterhead, null)).toThrow(message);
  });
});

describe('portal palette', () => {
  it('the default colors pass every rule', () => {
    expect(contrastFailures(portal())).toEqual([]);
  });

  it('white as the brand color fails the four brand rules', () => {
    expect(contrastFailures(portal({ brandColor: '#ffffff' })).map((f) => f.id)).toEqual([
      'brand-button-text',
      'brand-on-paper',
      'brand-masthead-text',
      'brand-scrim-text',
    ]);
  });

  it('computes the WCAG ratio, and 1 for anything but #rrggbb', () => {
    expect(contrastRatio('#000000', '#ffffff')).toBeCloseTo(21, 5);
    expect(contrastRatio('#777777', '#ffffff')).toBeCloseTo(4.48, 2);
    expect(contrastRatio('red', '#ffffff')).toBe(1);
  });

  it('refuses to save a failing palette with every failing message', () => {
    expect(() => portalPayload(portal({ accentColor: '#f0e68c' }))).toThrow(
      'Portal palette fails accessibility (WCAG AA): Accent color is too light against the page',
    );
  });
});

describe('portal payload', () => {
  it('writes only set fields that differ from the defaults; none left is null', () => {
    expect(portalPayload(portal({ agencyName: ` ${DEFAULT_AGENCY_NAME} ` }))).toBeNull();
    expect(
      JSON.parse(
        portalPayload(
          portal({
            agencyName: 'Village of Millbrook',
            brandColor: '#1D3A5F',
            contactEmail: ' Records@Millbrook.Example ',
            contactPhone: '(518) 555-0199',
          }),
        )!,
      ),
    ).toEqual({
      v: 1,
      agencyName: 'Village of Millbrook',
      brandColor: '#1d3a5f',
      contactEmail: 'records@millbrook.example',
      contactPhone: '(518) 555-0199',
    });
  });

  it.each([
    [
      { logoUrl: 'javascript:alert(1)' },
      'portal logo image URL must begin with http:// or https://',
    ],
    [{ contactPhone: '555' }, "records-office phone doesn't look like a phone number"],
    [
      { contactEmail: 'records at town' },
      "records-office email doesn't look like an email address",
    ],
    [{ introText: 'x'.repeat(4001) }, 'intro text must be 4000 characters or fewer'],
  ])('refuses a filled-in field the portal could not use: %#', (over, message) => {
    expect(() => portalPayload(portal(over))).toThrow(message);
  });
});
