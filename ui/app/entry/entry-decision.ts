/** Which surface the page shows, decided from its own address; first match wins. */
import { selectPortal, type PortalView } from '../../domain/portal-selection';

export type EntrySurface =
  | { kind: 'portal'; slug: string; view: PortalView }
  | { kind: 'guest-appeal'; sid: string; redeemSecret: string }
  | { kind: 'release-review'; token: string; redeemSecret: string }
  | { kind: 'workspace' }
  | { kind: 'no-backend' };

export interface PageAddress {
  host: string;
  path: string;
  search: string;
}

const GUEST_PATH = /(?:^|\/app)\/guest\/appeal\/?$/;
const RELEASE_REVIEW_PATH = /(?:^|\/app)\/release-review\/?$/;

function param(search: string, name: string): string {
  return (new URLSearchParams(search).get(name) ?? '').trim();
}

export function decideEntry(
  address: PageAddress,
  backendConfigured: boolean,
  base: string,
): EntrySurface {
  const portal = selectPortal(address.host, address.path, base);
  if (portal.isPortal && portal.slug)
    return { kind: 'portal', slug: portal.slug, view: portal.view };
  if (GUEST_PATH.test(address.path)) {
    return {
      kind: 'guest-appeal',
      sid: param(address.search, 's'),
      redeemSecret: param(address.search, 'k'),
    };
  }
  if (RELEASE_REVIEW_PATH.test(address.path)) {
    return {
      kind: 'release-review',
      token: param(address.search, 's'),
      redeemSecret: param(address.search, 'k'),
    };
  }
  return backendConfigured ? { kind: 'workspace' } : { kind: 'no-backend' };
}

/** Public surfaces show no staff build footer and load no workspace code. */
export function isPublicSurface(surface: EntrySurface): boolean {
  return (
    surface.kind === 'portal' ||
    surface.kind === 'guest-appeal' ||
    surface.kind === 'release-review'
  );
}
