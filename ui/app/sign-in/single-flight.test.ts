import { describe, expect, it } from 'vitest';
import { singleFlight } from './single-flight';

describe('singleFlight', () => {
  it('gives overlapping calls one answer and makes a fresh call once it has settled', async () => {
    let made = 0;
    const next = singleFlight(async () => `key-${++made}`);
    const [a, b] = await Promise.all([next(), next()]);
    expect([a, b, made]).toEqual(['key-1', 'key-1', 1]);
    expect(await next()).toBe('key-2');
  });

  it('lets a call after a failure try again', async () => {
    let made = 0;
    const next = singleFlight(async () => {
      made += 1;
      if (made === 1) throw new Error('offline');
      return 'key';
    });
    await expect(Promise.all([next(), next()])).rejects.toThrow('offline');
    expect(made).toBe(1);
    expect(await next()).toBe('key');
  });
});
