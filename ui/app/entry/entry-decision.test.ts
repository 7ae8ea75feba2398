import { describe, expect, it } from 'vitest';
import { decideEntry } from './entry-decision';
import { portalBase, selectPortal } from '../../domain/portal-selection';

const base = 'portal.example.org';
const at = (path: string, search = '', host = 'localhost:5173') => ({ host, path, search });

describe('decideEntry', () => {
  it.each<[ReturnType<typeof at>, boolean, unknown]>([
    [at('/p/townville'), true, { kind: 'portal', slug: 'townville', view: 'intake' }],
    [at('/app/p/Townville/status'), false, { kind: 'portal', slug: 'townville', view: 'status' }],
    [
      at('/library', '', 'village.portal.example.org:443'),
      true,
      { kind: 'portal', slug: 'village', view: 'library' },
    ],
    [
      at('/app/guest/appeal', '?s=%20abc%20&k=xyz'),
      false,
      { kind: 'guest-appeal', sid: 'abc', redeemSecret: 'xyz' },
    ],
    [at('/guest/appeal/'), true, { kind: 'guest-appeal', sid: '', redeemSecret: '' }],
    [at('/guest/appeal/extra'), false, { kind: 'no-backend' }],
    [at('/guest/appeal/extra'), true, { kind: 'workspace' }],
    [
      at('/release-review', '?s=t&k=k'),
      false,
      { kind: 'release-review', token: 't', redeemSecret: 'k' },
    ],
    [at('/xapp/release-review'), true, { kind: 'workspace' }],
    [at('/dashboard'), true, { kind: 'workspace' }],
    [at('/p/-bad-'), true, { kind: 'workspace' }],
  ])('%j (configured %s)', (address, configured, surface) => {
    expect(decideEntry(address, configured, base)).toEqual(surface);
  });
});

describe('selectPortal', () => {
  it('prefers status over library and rejects nested sub-domains', () => {
    expect(selectPortal('x', '/p/a/library/status', base).view).toBe('status');
    expect(selectPortal('a.b.portal.example.org', '/', base).isPortal).toBe(false);
    expect(selectPortal('x', '/p/%E0%A4%A', base).isPortal).toBe(false);
  });

  it('uses the built-in base when the setting is empty', () => {
    expect(portalBase('  ')).toBe('portal.tavrimo.example');
    expect(portalBase(' Portals.Town.Gov:8443 ')).toBe('portals.town.gov');
  });
});
