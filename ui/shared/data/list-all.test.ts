import { describe, expect, it } from 'vitest';
import { listAll, type ListAnswer, type ListOptions } from './list-all';

describe('listAll', () => {
  it('follows tokens with 500 a page and concatenates pages', async () => {
    const seen: ListOptions[] = [];
    const pages: ListAnswer<number>[] = [
      { data: [1, 2], nextToken: 't1' },
      { data: [], nextToken: 't2' },
      { data: [3], nextToken: null },
    ];
    const all = await listAll(async (opts) => {
      seen.push(opts);
      return pages[seen.length - 1] ?? {};
    });
    expect(all).toEqual([1, 2, 3]);
    expect(seen).toEqual([
      { limit: 500 },
      { limit: 500, nextToken: 't1' },
      { limit: 500, nextToken: 't2' },
    ]);
  });

  it('fails the whole list on a page with errors', async () => {
    let calls = 0;
    const list = async (): Promise<ListAnswer<number>> =>
      ++calls === 1
        ? { data: [1], nextToken: 'x' }
        : { data: [2], errors: [{ message: 'Unauthorized' }] };
    await expect(listAll(list)).rejects.toThrow('Unauthorized');
  });

  it('falls back to the caller phrase when the message is empty', async () => {
    await expect(listAll(async () => ({ errors: [{}] }), 'tenant list failed')).rejects.toThrow(
      'tenant list failed',
    );
    await expect(listAll(async () => ({ errors: [{ message: '' }] }))).rejects.toThrow(
      'list failed',
    );
  });
});
