import { describe, expect, it } from 'vitest';
import type { UploadOps } from '../../shared/data/upload';
import { uploadBatch, uploadItems, type UploadItem } from './upload-batch';

const file = (name: string) => ({
  name,
  size: 3,
  type: 'application/pdf',
  arrayBuffer: async () => new Uint8Array([1, 2, 3]).buffer,
});

describe('uploadBatch', () => {
  it('discards a node whose PUT fails and still uploads the next file', async () => {
    const discarded: string[] = [];
    let n = 0;
    const ops: UploadOps = {
      createFileNode: async () => ({
        data: { id: `f${++n}`, state: 'internal_pending_review' },
        errors: null,
        nextToken: null,
      }),
      getFileUploadUrl: async (a) => ({
        data: JSON.stringify({ url: `https://s/${a.fileNodeId}` }),
        errors: null,
        nextToken: null,
      }),
      transitionFileNode: async (a) => {
        discarded.push(`${a.fileId}:${a.expectedState}→${a.to}`);
        return { data: true, errors: null, nextToken: null };
      },
      put: async (url, _body, { onProgress }) => {
        if (url.endsWith('f1')) throw new Error('upload failed: HTTP 403');
        onProgress?.({ loaded: 3, total: 3 });
      },
    };
    const files = [file('a.pdf'), file('b.pdf')];
    const items = uploadItems('wo1', files, 7);
    const state = new Map<string, UploadItem>(items.map((i) => [i.id, i]));
    const failed = await uploadBatch(
      { requestId: 'r', workOrderId: 'wo1' },
      files,
      items,
      (id, c) => {
        const prev = state.get(id);
        if (prev) state.set(id, { ...prev, ...c });
      },
      ops,
    );
    expect(failed).toBe(1);
    expect(items.map((i) => i.id)).toEqual(['up-wo1-7-0', 'up-wo1-7-1']);
    expect(state.get('up-wo1-7-0')).toMatchObject({
      status: 'failed',
      error: 'upload failed: HTTP 403',
    });
    expect(state.get('up-wo1-7-1')).toMatchObject({ status: 'done', loaded: 3, total: 3 });
    expect(discarded).toEqual(['f1:internal_pending_review→discarded']);
  });
});
