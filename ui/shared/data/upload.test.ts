import { describe, expect, it } from 'vitest';
import { base64ToBytes, sha256Hex, uploadFile, type UploadOps } from './upload';

function ops(overrides: Partial<UploadOps> = {}) {
  const log: string[] = [];
  const o: UploadOps = {
    createFileNode: async (args) => {
      log.push(`create ${JSON.stringify(args)}`);
      return { data: { id: 'f1', state: 'quarantined' } };
    },
    getFileUploadUrl: async ({ fileNodeId }) => {
      log.push(`url ${fileNodeId}`);
      return { data: JSON.stringify({ url: 'http://x/put', checksumSha256: 'c2hh' }) };
    },
    transitionFileNode: async (args) => {
      log.push(`transition ${JSON.stringify(args)}`);
      return {};
    },
    put: async (url, _body, opt) => {
      log.push(`put ${url} ${opt.contentType} ${opt.checksumSha256}`);
    },
    ...overrides,
  };
  return { o, log };
}

const file = {
  requestId: 'r1',
  workOrderId: 'w1',
  name: 'a.pdf',
  contentType: 'application/pdf',
  size: 3,
  bytes: new Uint8Array([1, 2, 3]),
};

describe('uploadFile', () => {
  it('creates, signs and puts with the issued checksum', async () => {
    const { o, log } = ops();
    await expect(uploadFile(file, o)).resolves.toEqual({ id: 'f1', state: 'quarantined' });
    expect(log).toEqual([
      'create {"requestId":"r1","workOrderId":"w1","name":"a.pdf","contentType":"application/pdf","size":3}',
      'url f1',
      'put http://x/put application/pdf c2hh',
    ]);
  });

  it('discards the node from the state it was created in when the PUT fails', async () => {
    const { o, log } = ops({
      put: async () => {
        throw new Error('upload failed: HTTP 400');
      },
    });
    await expect(uploadFile(file, o)).rejects.toThrow('upload failed: HTTP 400');
    expect(log.at(-1)).toBe(
      'transition {"fileId":"f1","expectedState":"quarantined","to":"discarded"}',
    );
  });

  it.each<[Partial<UploadOps>, string, boolean]>([
    [{ createFileNode: async () => ({ errors: [{ message: '' }] }) }, 'create failed', false],
    [{ createFileNode: async () => ({ data: null }) }, 'file node missing from response', false],
    [{ getFileUploadUrl: async () => ({ errors: [{}] }) }, 'upload URL failed', true],
    [{ getFileUploadUrl: async () => ({ data: '{}' }) }, 'no upload URL issued', true],
  ])('fails with the step phrase (%#)', async (override, message, discarded) => {
    const { o, log } = ops(override);
    await expect(uploadFile(file, o)).rejects.toThrow(message);
    expect(log.some((l) => l.startsWith('transition'))).toBe(discarded);
  });

  it('reports the original error even when discarding fails', async () => {
    const { o } = ops({
      getFileUploadUrl: async () => ({ data: '{}' }),
      transitionFileNode: async () => {
        throw new Error('also broken');
      },
    });
    await expect(uploadFile(file, o)).rejects.toThrow('no upload URL issued');
  });

  it('defaults the node state and omits the checksum header when none is issued', async () => {
    const puts: (string | null | undefined)[] = [];
    const { o } = ops({
      createFileNode: async () => ({ data: { id: 'f2' } }),
      getFileUploadUrl: async () => ({ data: { url: 'http://x/p' } }),
      put: async (_u, _b, opt) => void puts.push(opt.checksumSha256),
    });
    expect(await uploadFile(file, o)).toEqual({ id: 'f2', state: 'internal_pending_review' });
    expect(puts).toEqual([null]);
  });
});

describe('byte helpers', () => {
  it('hashes and decodes', async () => {
    expect(await sha256Hex(new TextEncoder().encode('abc'))).toBe(
      'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad',
    );
    expect([...base64ToBytes('AAH/')]).toEqual([0, 1, 255]);
  });
});
