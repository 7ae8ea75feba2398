import { describe, expect, it } from 'vitest';
import {
  fetchRedactionSource,
  saveRedactedCopy,
  sha256Hex,
  type RedactionOps,
} from './redaction-backend';

const BYTES = new TextEncoder().encode('copy');

interface Script {
  first?: { data?: unknown; errors?: { message: string }[] };
  second?: { data?: unknown; errors?: { message: string }[] };
  putFails?: string;
}

function fakeOps(script: Script, calls: string[]): RedactionOps {
  let creates = 0;
  return {
    getRedactionSourceUrl: async () => ({ data: JSON.stringify({ url: 'http://src' }) }),
    createRedactedArtifact: async (args) => {
      creates += 1;
      calls.push(`create ${args.contentHash.length} ${args.size}`);
      return (creates === 1 ? script.first : script.second) ?? {};
    },
    getFileUploadUrl: async ({ fileNodeId }) => {
      calls.push(`url ${fileNodeId}`);
      return { data: JSON.stringify({ url: 'http://put', checksumSha256: 'b64' }) };
    },
    put: async (url, _body, options) => {
      calls.push(`put ${url} ${options.checksumSha256} ${options.contentType}`);
      if (script.putFails) throw new Error(script.putFails);
    },
    fetchBytes: async (url) => ({
      ok: url === 'http://src',
      status: 403,
      bytes: async () => BYTES.buffer,
    }),
  };
}

const copy = {
  originalId: 'f1',
  bytes: BYTES,
  name: 'minutes (redacted).pdf',
  contentType: 'application/pdf' as const,
  disposition: { v: 2 },
};

describe('saving a blacked-out copy', () => {
  it('names the copy, uploads it bound to its checksum, then has it checked and paired', async () => {
    const calls: string[] = [];
    const id = await saveRedactedCopy(
      copy,
      fakeOps(
        {
          first: { data: { id: 'c1', state: 'redaction_pending' } },
          second: { data: { id: 'c1', state: 'redacted' } },
        },
        calls,
      ),
    );
    expect(id).toBe('c1');
    expect(calls).toEqual([
      'create 64 4',
      'url c1',
      'put http://put b64 application/pdf',
      'create 64 4',
    ]);
  });

  it.each([
    [{ first: { errors: [{ message: '' }] } }, 'createRedactedArtifact failed'],
    [{ first: { data: {} } }, 'redacted artifact id missing from response'],
    [
      {
        first: { data: { id: 'c1', state: 'redaction_pending' } },
        putFails: 'upload failed: HTTP 400',
      },
      'redacted-artifact upload failed: HTTP 400',
    ],
    [
      {
        first: { data: { id: 'c1', state: 'redaction_pending' } },
        second: {
          errors: [{ message: 'The blacked-out copy was refused: page 1 still has text' }],
        },
      },
      'The blacked-out copy was refused: page 1 still has text',
    ],
  ])('reports each failure in its own words (%#)', async (script, message) => {
    await expect(saveRedactedCopy(copy, fakeOps(script as Script, []))).rejects.toThrow(message);
  });

  it('hashes as SHA-256 in lower-case hex', async () => {
    expect(await sha256Hex(new TextEncoder().encode('abc'))).toBe(
      'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad',
    );
  });
});

describe('fetching the original', () => {
  it('answers the bytes and a PDF type by default', async () => {
    const source = await fetchRedactionSource('f1', fakeOps({}, []));
    expect([source.contentType, new TextDecoder().decode(source.bytes)]).toEqual([
      'application/pdf',
      'copy',
    ]);
  });
  it('names the step that failed', async () => {
    const ops = fakeOps({}, []);
    ops.getRedactionSourceUrl = async () => ({ data: JSON.stringify({ url: 'http://elsewhere' }) });
    await expect(fetchRedactionSource('f1', ops)).rejects.toThrow(
      'failed to fetch redaction source: HTTP 403',
    );
    ops.getRedactionSourceUrl = async () => ({ data: '{}' });
    await expect(fetchRedactionSource('f1', ops)).rejects.toThrow(
      'redaction-source response missing url',
    );
    ops.getRedactionSourceUrl = async () => ({ errors: [{ message: 'file was discarded' }] });
    await expect(fetchRedactionSource('f1', ops)).rejects.toThrow('file was discarded');
  });
});
