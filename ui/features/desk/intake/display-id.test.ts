import { describe, expect, it } from 'vitest';
import { displayIdFromAllocation, displayIdYear, formatDisplayId } from './display-id';

describe('request numbers', () => {
  it.each([
    [1, 'REQ-2026-0101'],
    [0, 'REQ-2026-0100'],
    [9899, 'REQ-2026-9999'],
    [9900, 'REQ-2026-10000'],
    [9950, 'REQ-2026-10050'],
  ])('counter %i → %s', (n, id) => {
    expect(formatDisplayId('2026', n)).toBe(id);
  });

  it('asks for the year of the received date', () => {
    expect(displayIdYear('2025-12-31')).toBe('2025');
  });

  it.each([
    [7, { ok: true, displayId: 'REQ-2026-0107' }],
    ['7', { ok: true, displayId: 'REQ-2026-0107' }],
    [null, { ok: false, error: 'id allocation returned nothing' }],
    [undefined, { ok: false, error: 'id allocation returned nothing' }],
    [1.5, { ok: false, error: 'id allocation returned nothing' }],
    [-1, { ok: false, error: 'id allocation returned nothing' }],
    ['', { ok: false, error: 'id allocation returned nothing' }],
  ])('answer %o', (answer, result) => {
    expect(displayIdFromAllocation('2026', answer)).toEqual(result);
  });
});
