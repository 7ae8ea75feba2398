import { describe, expect, it } from 'vitest';
import { rowWindow, sameRows } from './row-window';

describe('rowWindow', () => {
  const base = { rowHeight: 40, viewportHeight: 800, threshold: 300, overscan: 10 };

  it.each([
    [
      'a short table is drawn whole',
      { total: 300, bodyTop: -5000 },
      { start: 0, end: 300, before: 0, after: 0, windowed: false },
    ],
    [
      'an empty table is drawn whole',
      { total: 0, bodyTop: 0 },
      { start: 0, end: 0, before: 0, after: 0, windowed: false },
    ],
    // 800 / 40 = 20 visible rows, plus one partly visible, plus 10 below.
    [
      'table below the fold: first rows',
      { total: 10_000, bodyTop: 600 },
      { start: 0, end: 31, before: 0, after: (10_000 - 31) * 40 },
    ],
    [
      'scrolled into the middle',
      { total: 10_000, bodyTop: -40_000 },
      { start: 990, end: 1031, before: 990 * 40, after: (10_000 - 1031) * 40 },
    ],
    [
      'scrolled to the end',
      { total: 10_000, bodyTop: -399_600 },
      { start: 9980, end: 10_000, before: 9980 * 40, after: 0 },
    ],
    [
      'scrolled past the end',
      { total: 10_000, bodyTop: -900_000 },
      { start: 9990, end: 10_000, before: 9990 * 40, after: 0 },
    ],
  ])('%s', (_name, input, expected) => {
    expect(rowWindow({ ...base, ...input })).toMatchObject(expected);
  });

  it('keeps the spacers and drawn rows adding up to the whole table', () => {
    for (const bodyTop of [0, -1234, -77_777, -399_999]) {
      const w = rowWindow({ ...base, total: 10_000, bodyTop });
      expect(w.before + (w.end - w.start) * 40 + w.after).toBe(10_000 * 40);
    }
  });

  it('draws everything while the row height is not known yet', () => {
    expect(rowWindow({ ...base, total: 5000, bodyTop: 0, rowHeight: 0 }).windowed).toBe(false);
  });

  it('tells whether a scroll changed the drawn rows', () => {
    const a = rowWindow({ ...base, total: 10_000, bodyTop: -40_000 });
    expect(sameRows(a, rowWindow({ ...base, total: 10_000, bodyTop: -40_010 }))).toBe(true);
    expect(sameRows(a, rowWindow({ ...base, total: 10_000, bodyTop: -40_040 }))).toBe(false);
  });
});
