import { describe, expect, it } from 'vitest';
import { storageKey } from './product';

describe('storageKey', () => {
  it.each([
    ['dismissedAnnouncements', 'tavrimo.dismissedAnnouncements'],
    ['portal.locale', 'tavrimo.portal.locale'],
  ])('prefixes %s', (name, expected) => {
    expect(storageKey(name)).toBe(expected);
  });
});
