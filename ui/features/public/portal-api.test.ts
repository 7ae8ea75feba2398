import { describe, expect, it } from 'vitest';
import {
  FALLBACK_CONFIG,
  PortalApi,
  readLibrary,
  readPortalConfig,
  readReleaseCheck,
  submitVariables,
} from './portal-api';

function replying(body: unknown) {
  const calls: { url: string; init: RequestInit }[] = [];
  const fetchImpl = (url: string, init: RequestInit) => {
    calls.push({ url, init });
    return Promise.resolve(new Response(JSON.stringify(body)));
  };
  return { calls, api: new PortalApi({ url: 'http://b/graphql', apiKey: 'da2-k' }, fetchImpl) };
}

describe('portal answers', () => {
  it('reads flags only when exactly true and the fields by the schema rules', () => {
    const config = readPortalConfig({
      branding: '{"agencyName":"Town"}',
      intakeFields:
        '{"v":1,"fields":[{"key":"zip","label":"ZIP","type":"text"},{"key":"zip","label":"Again","type":"text"},{"key":"r","label":"R","type":"radio"}]}',
      requesterStatusPageEnabled: 'true',
      libraryPublishingEnabled: true,
      tenantResolved: true,
    });
    expect(config.branding.agencyName).toBe('Town');
    expect(config.intakeFields.map((f) => f.label)).toEqual(['ZIP']);
    expect(config.requesterStatusPageEnabled).toBe(false);
    expect(config.libraryPublishingEnabled).toBe(true);
  });

  it('falls back on any configuration failure', async () => {
    expect(await replying({ errors: [{ message: 'x' }] }).api.config('town')).toEqual(
      FALLBACK_CONFIG,
    );
    expect(await replying({ data: null }).api.config()).toEqual(FALLBACK_CONFIG);
  });

  it('drops library entries without a number and files without an address', () => {
    const entries = readLibrary(
      JSON.stringify({
        entries: [
          {
            displayId: 'REQ-2026-0001',
            releasedAt: '2026-01-05T10:00:00Z',
            files: [{ fileId: 'a', url: 'u' }, { fileId: 'b' }],
          },
          { releasedAt: null, files: [] },
        ],
        expiresIn: 300,
      }),
    );
    expect(entries).toEqual([
      {
        displayId: 'REQ-2026-0001',
        releasedAt: '2026-01-05T10:00:00Z',
        files: [{ fileId: 'a', name: '', contentType: null, url: 'u', external: false }],
      },
    ]);
    expect(() => readLibrary('{oops')).toThrow();
  });

  it('offers files only when the release is ready', () => {
    expect(readReleaseCheck('{"ready":"yes","files":[{"fileId":"a","url":"u"}]}')).toEqual({
      ready: false,
      files: [],
    });
  });
});

describe('submission', () => {
  it('sends the optional arguments only when they carry something', () => {
    expect(
      submitVariables(undefined, {
        requesterName: 'Ana',
        requesterEmail: '  ',
        requesterType: '',
        sourceText: 'Minutes',
        captchaToken: 't',
      }),
    ).toEqual({ requesterName: 'Ana', sourceText: 'Minutes', captchaToken: 't' });
  });

  it('sends the API key and fails without a confirmation number', async () => {
    const { api, calls } = replying({ data: { submitPublicRequest: { submittedAt: 'x' } } });
    await expect(
      api.submit('town', { requesterName: 'A', sourceText: 'B', captchaToken: 't' }),
    ).rejects.toThrow();
    expect(new Headers(calls[0]?.init.headers).get('x-api-key')).toBe('da2-k');
    expect(JSON.parse(String(calls[0]?.init.body)).variables.slug).toBe('town');
  });
});
