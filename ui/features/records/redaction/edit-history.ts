/**
 * Boxes and their undo history. A snapshot is an immutable list of boxes;
 * a whole drag is one snapshot (its first change pushes, the rest replace).
 */
import type { Box, PageSize, Rect } from './page-picture';

export interface EditHistory {
  snapshots: readonly (readonly Box[])[];
  index: number;
}

export const emptyHistory = (): EditHistory => ({ snapshots: [[]], index: 0 });

export const currentBoxes = (h: EditHistory): readonly Box[] => h.snapshots[h.index] ?? [];

export function pushSnapshot(h: EditHistory, boxes: readonly Box[]): EditHistory {
  if (boxes === currentBoxes(h)) return h;
  return { snapshots: [...h.snapshots.slice(0, h.index + 1), boxes], index: h.index + 1 };
}

export function replaceSnapshot(h: EditHistory, boxes: readonly Box[]): EditHistory {
  const snapshots = [...h.snapshots];
  snapshots[h.index] = boxes;
  return { snapshots, index: h.index };
}

export const canUndo = (h: EditHistory): boolean => h.index > 0;
export const canRedo = (h: EditHistory): boolean => h.index < h.snapshots.length - 1;
export const undo = (h: EditHistory): EditHistory =>
  canUndo(h) ? { ...h, index: h.index - 1 } : h;
export const redo = (h: EditHistory): EditHistory =>
  canRedo(h) ? { ...h, index: h.index + 1 } : h;

/** Smallest side, in display units, of a box worth keeping. */
export const MIN_BOX_SIDE = 3;

const clamp = (v: number, lo: number, hi: number): number => Math.min(hi, Math.max(lo, v));

/** The rectangle spanned by two points, clamped to the page, sides positive. */
export function spanRect(page: PageSize, ax: number, ay: number, bx: number, by: number): Rect {
  const x0 = clamp(Math.min(ax, bx), 0, page.displayWidth);
  const x1 = clamp(Math.max(ax, bx), 0, page.displayWidth);
  const y0 = clamp(Math.min(ay, by), 0, page.displayHeight);
  const y1 = clamp(Math.max(ay, by), 0, page.displayHeight);
  return { x: x0, y: y0, width: x1 - x0, height: y1 - y0 };
}

export const isKeepable = (r: Rect): boolean => r.width >= MIN_BOX_SIDE && r.height >= MIN_BOX_SIDE;

/** The box moved by (dx, dy), staying whole on the page. */
export function moveRect(page: PageSize, r: Rect, dx: number, dy: number): Rect {
  return {
    ...r,
    x: clamp(r.x + dx, 0, Math.max(0, page.displayWidth - r.width)),
    y: clamp(r.y + dy, 0, Math.max(0, page.displayHeight - r.height)),
  };
}

export type Handle = 'nw' | 'n' | 'ne' | 'e' | 'se' | 's' | 'sw' | 'w';
export const HANDLES: readonly Handle[] = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];

/** The box with the edges a handle names moved by (dx, dy), each clamped to the page. */
export function resizeRect(page: PageSize, r: Rect, handle: Handle, dx: number, dy: number): Rect {
  let left = r.x;
  let top = r.y;
  let right = r.x + r.width;
  let bottom = r.y + r.height;
  if (handle.includes('w')) left = clamp(left + dx, 0, page.displayWidth);
  if (handle.includes('e')) right = clamp(right + dx, 0, page.displayWidth);
  if (handle.includes('n')) top = clamp(top + dy, 0, page.displayHeight);
  if (handle.includes('s')) bottom = clamp(bottom + dy, 0, page.displayHeight);
  return spanRect(page, left, top, right, bottom);
}

export function boxesOnPage(boxes: readonly Box[], pageIndex: number): number {
  return boxes.reduce((n, b) => n + (b.pageIndex === pageIndex ? 1 : 0), 0);
}
