/**
 * The agency's look as Settings edits it: the letterhead with its logo, the
 * public portal's branding record, the contrast rules a portal palette must
 * pass, and the checks on a branding image before it is uploaded.
 */
import { UserFacingError } from '../../../shared/data/errors';
import { isRecord, readJsonField } from '../../../domain/json-value';
import {
  DEFAULT_AGENCY_NAME,
  DEFAULT_DEFLECTION_TEXT,
  DEFAULT_RIGHTS_STATEMENT,
  readBranding,
  readColor,
} from '../../../domain/portal-branding';

// ---- letterhead ----

export interface LetterheadDraft {
  agencyName: string;
  address: string;
  footer: string;
}

export interface BrandingImage {
  url: string;
  key: string;
  contentType: string;
  size: number;
}

export const BRANDING_IMAGE_TYPES: readonly string[] = [
  'image/png',
  'image/jpeg',
  'image/webp',
  'image/gif',
  'image/svg+xml',
];
export const BRANDING_IMAGE_MAX_BYTES = 5_242_880;
export const BRANDING_IMAGE_KINDS = ['letterhead-logo', 'portal-logo', 'portal-header'] as const;

const isWebAddress = (v: string) => /^https?:\/\//i.test(v) && v.length <= 2048;

export function readLetterhead(value: unknown): LetterheadDraft {
  const doc = readJsonField(value);
  const text = (v: unknown) => (typeof v === 'string' ? v : '');
  if (!isRecord(doc)) return { agencyName: '', address: '', footer: '' };
  return { agencyName: text(doc.agencyName), address: text(doc.address), footer: text(doc.footer) };
}

/** A stored image reference, or null when its address is not a web address. */
export function readBrandingImage(value: unknown): BrandingImage | null {
  const doc = readJsonField(value);
  if (!isRecord(doc) || typeof doc.url !== 'string' || !isWebAddress(doc.url)) return null;
  return {
    url: doc.url,
    key: typeof doc.key === 'string' ? doc.key : '',
    contentType:
      typeof doc.contentType === 'string' && BRANDING_IMAGE_TYPES.includes(doc.contentType)
        ? doc.contentType
        : '',
    size: typeof doc.size === 'number' && doc.size > 0 ? doc.size : 0,
  };
}

/** `letterheadJson` and `letterheadLogoJson`; the length checks run on the texts as typed. */
export function letterheadPayload(
  letterhead: LetterheadDraft,
  logo: BrandingImage | null,
): { letterheadJson: string | null; letterheadLogoJson: string | null } {
  if (letterhead.agencyName.length > 200)
    throw new UserFacingError('agency name must be 200 characters or fewer');
  if (letterhead.address.length > 1000)
    throw new UserFacingError('address must be 1000 characters or fewer');
  if (letterhead.footer.length > 300)
    throw new UserFacingError('footer must be 300 characters or fewer');
  const trimmed = {
    agencyName: letterhead.agencyName.trim(),
    address: letterhead.address.trim(),
    footer: letterhead.footer.trim(),
  };
  const empty = Object.values(trimmed).every((v) => v === '');
  return {
    letterheadJson: empty ? null : JSON.stringify(trimmed),
    letterheadLogoJson: logo ? JSON.stringify(logo) : null,
  };
}

/** The message refusing an image before upload, or null when it may be sent. */
export function brandingImageProblem(
  kind: string,
  contentType: string,
  size: unknown,
): string | null {
  if (!(BRANDING_IMAGE_KINDS as readonly string[]).includes(kind))
    return 'unknown branding asset kind';
  if (!BRANDING_IMAGE_TYPES.includes(contentType))
    return 'unsupported image type (PNG, JPEG, WebP, GIF, or SVG only)';
  if (typeof size !== 'number' || !Number.isFinite(size)) return 'missing or invalid file size';
  if (size <= 0) return 'file is empty';
  if (size > BRANDING_IMAGE_MAX_BYTES) return 'image exceeds the 5 MiB limit';
  return null;
}

// ---- public portal ----

/** Every branding field as the editor holds it; an optional field left empty is "". */
export interface PortalDraft {
  agencyName: string;
  rightsStatement: string;
  deflectionText: string;
  introText: string;
  confirmationText: string;
  logoUrl: string;
  headerImageUrl: string;
  contactUrl: string;
  brandColor: string;
  accentColor: string;
  contactPhone: string;
  contactEmail: string;
}

type PortalField = keyof PortalDraft;

export function readPortalDraft(value: unknown): PortalDraft {
  const b = readBranding(value);
  return {
    agencyName: b.agencyName,
    rightsStatement: b.rightsStatement,
    deflectionText: b.deflectionText,
    introText: b.introText ?? '',
    confirmationText: b.confirmationText ?? '',
    logoUrl: b.logoUrl ?? '',
    headerImageUrl: b.headerImageUrl ?? '',
    contactUrl: b.contactUrl ?? '',
    brandColor: b.brandColor ?? '',
    accentColor: b.accentColor ?? '',
    contactPhone: b.contactPhone ?? '',
    contactEmail: b.contactEmail ?? '',
  };
}

export const DEFAULT_BRAND_COLOR = '#1d3a5f';
export const DEFAULT_ACCENT_COLOR = '#9a7b2d';
const PAPER = '#f7f3ec';
const MASTHEAD_TEXT = '#fffdf8';

function channels(color: string): [number, number, number] | null {
  if (!/^#[0-9a-f]{6}$/i.test(color)) return null;
  return [1, 3, 5].map((i) => parseInt(color.slice(i, i + 2), 16)) as [number, number, number];
}

function luminance([r, g, b]: [number, number, number]): number {
  const lin = (c: number) => {
    const s = c / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

/** The WCAG 2.1 contrast ratio; 1 when either color is not `#rrggbb`. */
export function contrastRatio(a: string, b: string): number {
  const ca = channels(a);
  const cb = channels(b);
  if (!ca || !cb) return 1;
  const [hi, lo] = [luminance(ca), luminance(cb)].sort((x, y) => y - x) as [number, number];
  return (hi + 0.05) / (lo + 0.05);
}

/** 72% brand color over white, each channel rounded. */
export function scrimColor(brand: string): string {
  const c = channels(brand) ?? [0, 0, 0];
  return `#${c
    .map((v) =>
      Math.round(v * 0.72 + 255 * 0.28)
        .toString(16)
        .padStart(2, '0'),
    )
    .join('')}`;
}

export interface ContrastFailure {
  id: string;
  message: string;
  ratio: number;
  needs: number;
}

/** The palette rules that fail for the draft's colors (empty colors count as the defaults). */
export function contrastFailures(draft: Pick<PortalDraft, 'brandColor' | 'accentColor'>) {
  const brand = draft.brandColor || DEFAULT_BRAND_COLOR;
  const accent = draft.accentColor || DEFAULT_ACCENT_COLOR;
  const rules: [string, string, string, number, string][] = [
    [
      'brand-button-text',
      '#ffffff',
      brand,
      4.5,
      'Brand color is too light for white button text — the Submit button label would fail WCAG AA (needs 4.5:1).',
    ],
    [
      'brand-on-paper',
      brand,
      PAPER,
      3,
      'Brand color is too light against the page — headings and links in the brand color would fail WCAG AA (needs 3:1).',
    ],
    [
      'accent-on-paper',
      accent,
      PAPER,
      3,
      'Accent color is too light against the page — the section labels and required-field marker would fail WCAG AA (needs 3:1).',
    ],
    [
      'brand-masthead-text',
      MASTHEAD_TEXT,
      brand,
      4.5,
      'Brand color is too light for the header banner — the light masthead text on the brand band would fail WCAG AA (needs 4.5:1).',
    ],
    [
      'brand-scrim-text',
      MASTHEAD_TEXT,
      scrimColor(brand),
      4.5,
      'Brand color is too light for the header overlay — the light masthead text on the brand-tinted hero scrim would fail WCAG AA (needs 4.5:1).',
    ],
  ];
  const failures: ContrastFailure[] = [];
  for (const [id, fg, bg, needs, message] of rules) {
    const ratio = contrastRatio(fg, bg);
    if (ratio < needs) failures.push({ id, message, ratio, needs });
  }
  return failures;
}

const LIMITS: Record<PortalField, number> = {
  agencyName: 200,
  rightsStatement: 4000,
  deflectionText: 4000,
  introText: 4000,
  confirmationText: 4000,
  logoUrl: 2048,
  headerImageUrl: 2048,
  contactUrl: 2048,
  brandColor: 7,
  accentColor: 7,
  contactPhone: 40,
  contactEmail: 254,
};

const NAMES: Record<PortalField, string> = {
  agencyName: 'agency name',
  rightsStatement: 'rights statement',
  deflectionText: '“Before you submit” text',
  introText: 'intro text',
  confirmationText: 'confirmation message',
  logoUrl: 'portal logo image URL',
  headerImageUrl: 'portal header image URL',
  contactUrl: 'records-office website',
  brandColor: 'main color',
  accentColor: 'accent color',
  contactPhone: 'records-office phone',
  contactEmail: 'records-office email',
};

const DEFAULTS: Partial<Record<PortalField, string>> = {
  agencyName: DEFAULT_AGENCY_NAME,
  rightsStatement: DEFAULT_RIGHTS_STATEMENT,
  deflectionText: DEFAULT_DEFLECTION_TEXT,
};

const WEB_FIELDS: readonly PortalField[] = ['logoUrl', 'headerImageUrl', 'contactUrl'];

/**
 * `portalBrandingJson`: only the fields that are set and differ from their
 * defaults, or null when none is left. A filled-in field that the portal
 * could not use is refused rather than dropped, so a save never loses what
 * was typed without saying so.
 */
export function portalPayload(draft: PortalDraft): string | null {
  const failures = contrastFailures(draft);
  if (failures.length > 0)
    throw new UserFacingError(
      `Portal palette fails accessibility (WCAG AA): ${failures.map((f) => f.message).join(' ')}`,
    );
  const out: Record<string, string> = {};
  for (const field of Object.keys(LIMITS) as PortalField[]) {
    const value = draft[field].trim();
    if (value === '' || value === DEFAULTS[field]) continue;
    if (value.length > LIMITS[field])
      throw new UserFacingError(`${NAMES[field]} must be ${LIMITS[field]} characters or fewer`);
    if (WEB_FIELDS.includes(field) && !isWebAddress(value))
      throw new UserFacingError(`${NAMES[field]} must begin with http:// or https://`);
    if (field === 'brandColor' || field === 'accentColor') {
      const color = readColor(value);
      if (!color) throw new UserFacingError(`${NAMES[field]} must be a color like #1d3a5f`);
      out[field] = color;
      continue;
    }
    if (
      field === 'contactPhone' &&
      readBranding({ contactPhone: value }).contactPhone === undefined
    )
      throw new UserFacingError(
        `${NAMES[field]} doesn't look like a phone number — for example (518) 555-0199`,
      );
    if (field === 'contactEmail') {
      const email = readBranding({ contactEmail: value }).contactEmail;
      if (email === undefined)
        throw new UserFacingError(`${NAMES[field]} doesn't look like an email address`);
      out[field] = email;
      continue;
    }
    out[field] = value;
  }
  return Object.keys(out).length === 0 ? null : JSON.stringify({ v: 1, ...out });
}
