import { expect, it, vi } from 'vitest';
import { createPreferenceRegistry } from './preference-registry';

it('calls every listener despite failures and stops calling unregistered ones', async () => {
  const registry = createPreferenceRegistry();
  const good = vi.fn();
  const late = vi.fn();
  registry.register(() => {
    throw new Error('broken');
  });
  registry.register(async () => Promise.reject(new Error('async broken')));
  const unregister = registry.register(late);
  registry.register(good);
  registry.announce();
  expect(good).toHaveBeenCalledTimes(1);
  unregister();
  registry.announce();
  expect(late).toHaveBeenCalledTimes(1);
  expect(good).toHaveBeenCalledTimes(2);
});
