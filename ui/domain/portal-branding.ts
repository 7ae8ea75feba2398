/** An agency's portal look as the portal reads it, and the bits of page chrome computed from it. */
import { isRecord, readJsonField } from './json-value';

export const DEFAULT_AGENCY_NAME = 'Public Records Request';
export const DEFAULT_RIGHTS_STATEMENT =
  'You have the right to request records under the New York Freedom of Information Law (FOIL). The agency will respond within five business days of receipt, either granting access, denying it in writing with reasons, or acknowledging the request and giving a date by which it will respond.';
export const DEFAULT_DEFLECTION_TEXT =
  'Before submitting, please check whether the records you want are already published or held by another agency — FOIL covers records this agency keeps, not records it does not maintain.';

export interface PortalBranding {
  agencyName: string;
  rightsStatement: string;
  deflectionText: string;
  introText?: string;
  confirmationText?: string;
  logoUrl?: string;
  headerImageUrl?: string;
  contactUrl?: string;
  brandColor?: string;
  accentColor?: string;
  contactPhone?: string;
  contactEmail?: string;
}

export const DEFAULT_BRANDING: PortalBranding = {
  agencyName: DEFAULT_AGENCY_NAME,
  rightsStatement: DEFAULT_RIGHTS_STATEMENT,
  deflectionText: DEFAULT_DEFLECTION_TEXT,
};

const PHONE = /^[+(]?[0-9][0-9+().\-\s/#*,]*(?:(?:x|ext)\.?\s*[0-9]+)?$/i;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function text(value: unknown, limit: number): string | undefined {
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  return trimmed === '' || trimmed.length > limit ? undefined : trimmed;
}

function webAddress(value: unknown): string | undefined {
  const address = text(value, 2048);
  return address && /^https?:\/\//i.test(address) ? address : undefined;
}

/** `#rrggbb` (lower case), `#rgb` expanded; anything else undefined. */
export function readColor(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const c = value.trim().toLowerCase();
  if (/^#[0-9a-f]{6}$/.test(c)) return c;
  if (/^#[0-9a-f]{3}$/.test(c)) return `#${c[1]}${c[1]}${c[2]}${c[2]}${c[3]}${c[3]}`;
  return undefined;
}

function phone(value: unknown): string | undefined {
  const p = text(value, 40);
  if (!p || !PHONE.test(p)) return undefined;
  return (p.match(/[0-9]/g) ?? []).length >= 4 ? p : undefined;
}

/** Field by field: an unusable value falls back to its default (or is absent). */
export function readBranding(input: unknown): PortalBranding {
  const value = readJsonField(input);
  if (!isRecord(value)) return { ...DEFAULT_BRANDING };
  const email = text(value.contactEmail, 254);
  const branding: PortalBranding = {
    agencyName: text(value.agencyName, 200) ?? DEFAULT_AGENCY_NAME,
    rightsStatement: text(value.rightsStatement, 4000) ?? DEFAULT_RIGHTS_STATEMENT,
    deflectionText: text(value.deflectionText, 4000) ?? DEFAULT_DEFLECTION_TEXT,
    introText: text(value.introText, 4000),
    confirmationText: text(value.confirmationText, 4000),
    logoUrl: webAddress(value.logoUrl),
    headerImageUrl: webAddress(value.headerImageUrl),
    contactUrl: webAddress(value.contactUrl),
    brandColor: readColor(value.brandColor),
    accentColor: readColor(value.accentColor),
    contactPhone: phone(value.contactPhone),
    contactEmail: email && EMAIL.test(email) ? email.toLowerCase() : undefined,
  };
  for (const key of Object.keys(branding) as (keyof PortalBranding)[]) {
    if (branding[key] === undefined) delete branding[key];
  }
  return branding;
}

/** Each channel times 0.82, rounded. */
export function deepen(color: string): string {
  const channels = [1, 3, 5].map((i) => Math.round(parseInt(color.slice(i, i + 2), 16) * 0.82));
  return `#${channels.map((c) => c.toString(16).padStart(2, '0')).join('')}`;
}

/** The style variables an agency's colours set; absent colours set nothing. */
export function brandStyle(branding: PortalBranding): Record<string, string> {
  const style: Record<string, string> = {};
  if (branding.brandColor) {
    style['--seal'] = branding.brandColor;
    style['--seal-deep'] = deepen(branding.brandColor);
  }
  if (branding.accentColor) style['--brass'] = branding.accentColor;
  return style;
}

export function monogram(name: string): string {
  const words = name.split(/\s+/).filter((w) => w !== '');
  if (words.length === 0) return '•';
  return words
    .slice(0, 2)
    .map((w) => (w[0] ?? '').toUpperCase())
    .join('');
}

/** `tel:` address of a phone as entered; null when it has fewer than 4 digits. */
export function phoneLink(entered: string): string | null {
  const ext = /(?:x|ext)\.?\s*([0-9]+)\s*$/i.exec(entered);
  const rest = ext ? entered.slice(0, ext.index) : entered;
  let number = rest.replace(/[^0-9+]/g, '');
  number = number.slice(0, 1) + number.slice(1).replace(/\+/g, '');
  if ((number.match(/[0-9]/g) ?? []).length < 4) return null;
  return ext ? `tel:${number};ext=${ext[1]}` : `tel:${number}`;
}

/** A background-image address, escaped for a CSS `url("…")`. */
export function cssUrl(address: string): string {
  return `url("${address.replace(/[\\"()]/g, (c) => `\\${c}`)}")`;
}
