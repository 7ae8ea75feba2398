import { describe, expect, it } from 'vitest';
import { dayDistance, findNearIdentical, jaccard, shingles, words } from './campaign-similarity';

const letter =
  'Under FOIL I request all emails between the mayor and the developer about the Elm Street rezoning since January.';

describe('similarity', () => {
  it('splits words on anything but letters and digits, in any script', () => {
    expect(words('Café—Zoning, 2025!  Ñandú')).toEqual(['café', 'zoning', '2025', 'ñandú']);
    expect(words(' -- ')).toEqual([]);
  });

  it.each([
    ['', []],
    ['one', ['one']],
    ['one two', ['one two']],
    ['a b c d', ['a b c', 'b c d']],
  ])('shingles of %o', (text, expected) => {
    expect([...shingles(text)]).toEqual(expected);
  });

  it('is Jaccard over shingles, 0 for an empty side', () => {
    expect(jaccard(shingles('a b c d'), shingles('a b c e'))).toBeCloseTo(1 / 3);
    expect(jaccard(shingles(''), shingles(''))).toBe(0);
  });

  it.each([
    ['2026-03-01T23:59:00Z', '2026-03-02T00:01:00Z', 1],
    ['2026-03-01T00:00:00Z', '2026-03-08T23:00:00Z', 7],
    ['2026-03-01T00:00:00Z', 'not a date', Infinity],
  ])('day distance %s / %s', (a, b, d) => {
    expect(dayDistance(a, b)).toBe(d);
  });
});

describe('findNearIdentical', () => {
  const others = [
    {
      id: 'self',
      displayId: 'REQ-2026-0110',
      sourceText: letter,
      arrivalAt: '2026-03-10T14:00:00Z',
    },
    {
      id: 'a',
      displayId: 'REQ-2026-0101',
      sourceText: `${letter} Thanks, Bo.`,
      arrivalAt: '2026-03-05T14:00:00Z',
    },
    {
      id: 'b',
      displayId: 'REQ-2026-0102',
      sourceText: letter.toUpperCase(),
      arrivalAt: '2026-03-09T14:00:00Z',
    },
    {
      id: 'old',
      displayId: 'REQ-2026-0050',
      sourceText: letter,
      arrivalAt: '2026-03-02T14:00:00Z',
    },
    {
      id: 'other',
      displayId: 'REQ-2026-0103',
      sourceText: 'Police blotter for March.',
      arrivalAt: '2026-03-10T14:00:00Z',
    },
    {
      id: 'blank',
      displayId: 'REQ-2026-0104',
      sourceText: null,
      arrivalAt: '2026-03-10T14:00:00Z',
    },
  ];

  it('finds near-identical texts within a week, most similar first, never the request itself', () => {
    const matches = findNearIdentical(
      { id: 'self', sourceText: letter, arrivalAt: '2026-03-10T14:00:00Z' },
      others,
    );
    expect(matches.map((m) => m.request.id)).toEqual(['b', 'a']);
    expect(matches[0]?.similarity).toBe(1);
  });
});
