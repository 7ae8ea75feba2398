/**
 * Page pictures and boxes: the shapes every blacking-out editor works on.
 * A box is kept in display units of its page; burning in works in raster
 * pixels of the page picture.
 */

/** One page as pixels, with the size it is shown at for editing. */
export interface PagePicture {
  /** Raster pixels. */
  width: number;
  height: number;
  /** width × height × 4 bytes, row-major, top row first. */
  rgba: Uint8ClampedArray;
  displayWidth: number;
  displayHeight: number;
  /** Raster pixels per inch of the page. */
  dpi: number;
}

/** The size of a page without its pixels (enough to draw boxes on it). */
export type PageSize = Pick<PagePicture, 'width' | 'height' | 'displayWidth' | 'displayHeight'>;

export interface Box {
  pageIndex: number;
  x: number;
  y: number;
  width: number;
  height: number;
  exemptionId?: string;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export class RedactionError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'RedactionError';
  }
}

const isPositiveRect = (r: Rect): boolean =>
  [r.x, r.y, r.width, r.height].every(Number.isFinite) && r.width > 0 && r.height > 0;

/** The box in raster pixels of its page, or null when it is not a usable rectangle. */
export function toRasterBox(page: PageSize, box: Rect): Rect | null {
  if (!(page.displayWidth > 0) || !(page.displayHeight > 0)) return null;
  const sx = page.width / page.displayWidth;
  const sy = page.height / page.displayHeight;
  const rect = { x: box.x * sx, y: box.y * sy, width: box.width * sx, height: box.height * sy };
  return isPositiveRect(rect) ? rect : null;
}

/**
 * Paints every pixel a raster box touches opaque black; answers how many
 * pixels were painted (overlaps count twice).
 */
export function burnIn(
  rgba: Uint8ClampedArray | Uint8Array,
  width: number,
  height: number,
  boxes: readonly Rect[],
): number {
  if (rgba.length !== width * height * 4) {
    throw new RedactionError(`raster buffer length ${rgba.length} != ${width}x${height}x4`);
  }
  let painted = 0;
  for (const box of boxes) {
    if (!isPositiveRect(box)) {
      throw new RedactionError(
        `invalid redaction rect ${JSON.stringify(box)} — width/height must be positive finite numbers`,
      );
    }
    const x0 = Math.max(0, Math.floor(box.x));
    const y0 = Math.max(0, Math.floor(box.y));
    const x1 = Math.min(width - 1, Math.ceil(box.x + box.width) - 1);
    const y1 = Math.min(height - 1, Math.ceil(box.y + box.height) - 1);
    for (let y = y0; y <= y1; y += 1) {
      let at = (y * width + x0) * 4;
      for (let x = x0; x <= x1; x += 1) {
        rgba[at] = 0;
        rgba[at + 1] = 0;
        rgba[at + 2] = 0;
        rgba[at + 3] = 255;
        at += 4;
        painted += 1;
      }
    }
  }
  return painted;
}
