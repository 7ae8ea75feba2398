/**
 * Whether an address selects an agency's public portal, and which slug and
 * view. Needed by the entry routing before any portal code is loaded.
 */

export type PortalView = 'intake' | 'status' | 'library';

export interface PortalSelection {
  isPortal: boolean;
  slug?: string;
  view: PortalView;
}

export const DEFAULT_PORTAL_BASE = 'portal.tavrimo.example';
const SLUG_RULE = /^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$/;

function stripHost(host: string): string {
  return host.trim().toLowerCase().replace(/:\d*$/, '');
}

export function portalBase(setting: string | undefined): string {
  const trimmed = (setting ?? '').trim();
  return stripHost(trimmed === '' ? DEFAULT_PORTAL_BASE : trimmed);
}

function pathSlug(path: string): string | null {
  const match = /^\/p\/([^/?#]*)/.exec(path) ?? /\/app\/p\/([^/?#]*)/.exec(path);
  if (!match) return null;
  try {
    const slug = decodeURIComponent(match[1] ?? '')
      .trim()
      .toLowerCase();
    return SLUG_RULE.test(slug) ? slug : null;
  } catch {
    return null;
  }
}

function viewOf(path: string): PortalView {
  if (/(?:^|\/)status(?:\/|$)/.test(path)) return 'status';
  if (/(?:^|\/)library(?:\/|$)/.test(path)) return 'library';
  return 'intake';
}

export function selectPortal(host: string, path: string, base: string): PortalSelection {
  const view = viewOf(path);
  const slug = pathSlug(path);
  if (slug) return { isPortal: true, slug, view };
  const h = stripHost(host);
  const suffix = `.${base}`;
  if (base !== '' && h.endsWith(suffix)) {
    const sub = h.slice(0, -suffix.length);
    if (sub !== '' && !sub.includes('.') && SLUG_RULE.test(sub))
      return { isPortal: true, slug: sub, view };
  }
  return { isPortal: false, view };
}
