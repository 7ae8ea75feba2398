/**
 * Which rows of a long table are drawn. A desk with thousands of open items would spend
 * seconds laying out a table nobody scrolls through at once, so past a threshold only the
 * rows near the window are rendered, between spacers of the height of the rows left out.
 * Short tables are drawn whole.
 */

/** Tables up to this many rows are always drawn whole. */
export const WINDOWING_THRESHOLD = 300;
/** Rows drawn above and below the visible part, so scrolling and tabbing find rows ready. */
export const OVERSCAN_ROWS = 40;

export interface RowWindowInput {
  total: number;
  /** Height of one row in pixels (rows of a windowed table all have this height). */
  rowHeight: number;
  /** Top of the table body relative to the top of the viewport (negative once scrolled past). */
  bodyTop: number;
  viewportHeight: number;
  threshold?: number;
  overscan?: number;
}

export interface RowWindow {
  /** First drawn row (inclusive) and the row after the last drawn one. */
  start: number;
  end: number;
  /** Heights of the spacers standing in for the rows before `start` and from `end` on. */
  before: number;
  after: number;
  windowed: boolean;
}

/** The drawn rows for a scroll position. */
export function rowWindow({
  total,
  rowHeight,
  bodyTop,
  viewportHeight,
  threshold = WINDOWING_THRESHOLD,
  overscan = OVERSCAN_ROWS,
}: RowWindowInput): RowWindow {
  if (total <= threshold || !(rowHeight > 0))
    return { start: 0, end: total, before: 0, after: 0, windowed: false };
  const firstVisible = Math.floor(Math.max(0, -bodyTop) / rowHeight);
  const visibleCount = Math.ceil(Math.max(0, viewportHeight) / rowHeight) + 1;
  const end = Math.min(total, firstVisible + visibleCount + overscan);
  const start = Math.max(0, Math.min(firstVisible, end) - overscan);
  return {
    start,
    end,
    before: start * rowHeight,
    after: (total - end) * rowHeight,
    windowed: true,
  };
}

/** Whether two windows draw the same rows (a scroll inside the drawn rows changes nothing). */
export function sameRows(a: RowWindow, b: RowWindow): boolean {
  return a.start === b.start && a.end === b.end && a.before === b.before && a.after === b.after;
}
