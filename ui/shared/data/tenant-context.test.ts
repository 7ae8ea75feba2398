import { describe, expect, it } from 'vitest';
import {
  aiKindEnabled,
  createTenantContext,
  readAiConfig,
  type TenantRecord,
} from './tenant-context';

describe('tenant context', () => {
  it('shares one read between callers until invalidated', async () => {
    let reads = 0;
    const ctx = createTenantContext(async () => {
      reads += 1;
      return [{ id: `t${reads}` }];
    });
    const [a, b] = await Promise.all([ctx.loadTenant(), ctx.loadTenant()]);
    expect(a).toBe(b);
    expect(reads).toBe(1);
    ctx.invalidateTenant();
    expect((await ctx.loadTenant())?.id).toBe('t2');
  });

  it('refuses to guess between tenants and retries after a failure', async () => {
    let answer: Pick<TenantRecord, 'id'>[] = [{ id: 'a' }, { id: 'b' }];
    const ctx = createTenantContext(async () => answer);
    await expect(ctx.loadTenant()).rejects.toThrow(
      'multiple Tenant records visible — refusing to guess tenant config',
    );
    answer = [];
    await expect(ctx.loadTenant()).resolves.toBeNull();
  });
});

describe('readAiConfig', () => {
  it('accepts only exact true values', () => {
    const c = readAiConfig(
      JSON.stringify({
        enabled: true,
        kinds: { pii: true, routing: 'yes', bogus: true },
        routeThreshold: 0.9,
      }),
    );
    expect(c).toEqual({ v: 1, enabled: true, kinds: ['pii'], routeThreshold: 0.9 });
    expect(aiKindEnabled(c, 'pii')).toBe(true);
    expect(aiKindEnabled(c, 'routing')).toBe(false);
  });

  it.each([
    ['yes-enabled', { enabled: 'yes', kinds: { pii: true } }],
    ['unparsable', '{'],
    ['missing', null],
    ['list', []],
  ])('%s counts as disabled', (_name, value) => {
    const c = readAiConfig(value);
    expect(c.enabled).toBe(false);
    expect(aiKindEnabled(c, 'pii')).toBe(false);
  });
});
