import { describe, expect, it } from 'vitest';
import { letterFingerprint } from './letter-fingerprint';

// The server checks the same values (backend/tests/campaign_ops_test.cc).
describe('letterFingerprint', () => {
  it.each([
    ['', '811c9dc5'],
    ['a', 'e40c292c'],
    ['Dear Ann,\nYour request.', '4de4ff68'],
    ['Café — Ñandú', '12cdc7aa'],
    ['A 😀 letter', '87901e67'],
  ])('%j → %s', (body, hash) => {
    expect(letterFingerprint(body)).toBe(hash);
  });
});
