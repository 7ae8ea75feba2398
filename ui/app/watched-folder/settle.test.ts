import { describe, expect, it } from 'vitest';
import { readWhenSettled, STILL_WRITING } from './settle';

/** A file that grows by one read to the next, as a scan being written does. */
function growing(stages: string[]) {
  let reads = 0;
  return {
    read: async () => {
      const text = stages[Math.min(reads, stages.length - 1)] ?? '';
      reads += 1;
      return { base64: btoa(text), contentType: 'application/pdf' };
    },
    reads: () => reads,
  };
}

const noPause = async () => undefined;

describe('readWhenSettled', () => {
  it('waits out a file that is still growing and hashes the finished bytes', async () => {
    const file = growing(['', '%PDF-1 page1', '%PDF-1 page1 page2', '%PDF-1 page1 page2 %%EOF']);
    const settled = await readWhenSettled(file.read, noPause);
    expect(new TextDecoder().decode(settled.bytes)).toBe('%PDF-1 page1 page2 %%EOF');
    // SHA-256 of the finished text, not of any earlier stage.
    const expected = Array.from(
      new Uint8Array(
        await crypto.subtle.digest('SHA-256', new TextEncoder().encode('%PDF-1 page1 page2 %%EOF')),
      ),
    )
      .map((b) => b.toString(16).padStart(2, '0'))
      .join('');
    expect(settled.hash).toBe(expected);
    expect(file.reads()).toBe(5);
  });

  it('treats a file rewritten to the same length as still changing', async () => {
    const file = growing(['aaaa', 'bbbb', 'bbbb']);
    const settled = await readWhenSettled(file.read, noPause);
    expect(new TextDecoder().decode(settled.bytes)).toBe('bbbb');
    expect(file.reads()).toBe(3);
  });

  it('never settles on an empty file and gives up after the last round', async () => {
    await expect(readWhenSettled(growing(['']).read, noPause, 3)).rejects.toThrow(STILL_WRITING);
  });

  it('passes a read failure on', async () => {
    const read = async () => Promise.reject(new Error('No such file'));
    await expect(readWhenSettled(read, noPause)).rejects.toThrow('No such file');
  });
});
