/** Addresses inside the portal: the form, the status page and the reading room. */
import { portalBase } from '../../domain/portal-selection';

const BASE = portalBase(import.meta.env.VITE_PORTAL_BASE as string | undefined);

function onPortalHost(host: string, base: string): boolean {
  const h = host.trim().toLowerCase().replace(/:\d*$/, '');
  return base !== '' && h.endsWith(`.${base}`) && h.length > base.length + 1;
}

export interface AddressContext {
  host: string;
  slug?: string;
  base?: string;
}

function build(ctx: AddressContext, short: string, suffix: string, neither: string): string {
  if (onPortalHost(ctx.host, ctx.base ?? BASE)) return short;
  if (ctx.slug) return `/app/p/${ctx.slug}${suffix}`;
  return neither;
}

export const submitAddress = (ctx: AddressContext) => build(ctx, '/', '', '/app');
export const libraryAddress = (ctx: AddressContext) =>
  build(ctx, '/library', '/library', '/library');

export function statusAddress(ctx: AddressContext, displayId?: string): string {
  const path = build(ctx, '/status', '/status', '/status');
  const id = (displayId ?? '').trim();
  return id === '' ? path : `${path}?id=${encodeURIComponent(id)}`;
}
