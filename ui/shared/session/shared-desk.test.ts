import { describe, expect, it } from 'vitest';
import {
  actionForDisposition,
  confirmationNeeded,
  isSharedDevice,
  SHARED_DEVICE_KEY,
} from './shared-desk';

function storageWith(value: string | null): () => Storage {
  return () =>
    ({ getItem: (key: string) => (key === SHARED_DEVICE_KEY ? value : null) }) as Storage;
}

describe('shared front-desk device', () => {
  it.each([
    ['1', true],
    ['true', false],
    ['0', false],
    [null, false],
  ])('reads the flag %s as shared = %s', (value, shared) => {
    expect(isSharedDevice(storageWith(value))).toBe(shared);
  });

  it('treats storage that cannot be read as not shared', () => {
    expect(
      isSharedDevice(() => {
        throw new Error('denied');
      }),
    ).toBe(false);
    expect(isSharedDevice(() => null)).toBe(false);
  });

  it.each([
    ['cleared', true, true],
    ['withheld', true, true],
    ['needs_redaction', true, false],
    ['discarded', true, false],
    ['cleared', false, false],
  ])('a %s decision on a shared=%s device needs confirmation: %s', (to, shared, required) => {
    const need = confirmationNeeded(actionForDisposition(to), shared);
    expect(need.required).toBe(required);
    expect(need.reasons).toEqual(required ? ['shared-profile-device'] : []);
  });
});
