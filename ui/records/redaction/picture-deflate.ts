/**
 * A page picture's pixels packed for a PDF image: opaque RGB at 8 bits a
 * component, deflated as the PDF's FlateDecode filter reads it (a zlib
 * stream). Plain computation without the PDF writer, so it can run in a worker.
 */
import { zlibSync } from 'fflate';
import { RedactionError } from './page-picture';

/** Deflate effort: pages are mostly paper, which packs well at the fast levels too. */
export const PAGE_DEFLATE_LEVEL = 6;

/** A page picture's pixels, deflated, with the size they were taken at. */
export interface DeflatedPicture {
  width: number;
  height: number;
  /** zlib stream of width × height × 3 bytes (RGB, row-major, top row first). */
  data: Uint8Array;
}

/** Turns RGBA pixels into deflated RGB; may run in a worker. */
export type PictureDeflater = (
  rgba: Uint8ClampedArray,
  width: number,
  height: number,
) => Promise<DeflatedPicture>;

/**
 * Drops the alpha channel. A page is painted on white before it is drawn, so
 * every pixel is normally opaque; any see-through pixel is blended over white
 * paper, the way a viewer would show it. Painted-out pixels are opaque black
 * and stay black.
 */
export function opaqueRgb(
  rgba: Uint8ClampedArray | Uint8Array,
  width: number,
  height: number,
): Uint8Array {
  if (rgba.length !== width * height * 4) {
    throw new RedactionError(`raster buffer length ${rgba.length} != ${width}x${height}x4`);
  }
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0, o = 0; i < rgba.length; i += 4, o += 3) {
    const a = rgba[i + 3]!;
    if (a === 255) {
      rgb[o] = rgba[i]!;
      rgb[o + 1] = rgba[i + 1]!;
      rgb[o + 2] = rgba[i + 2]!;
    } else {
      const paper = 255 * (255 - a);
      rgb[o] = Math.round((rgba[i]! * a + paper) / 255);
      rgb[o + 1] = Math.round((rgba[i + 1]! * a + paper) / 255);
      rgb[o + 2] = Math.round((rgba[i + 2]! * a + paper) / 255);
    }
  }
  return rgb;
}

export function deflatePicture(
  rgba: Uint8ClampedArray | Uint8Array,
  width: number,
  height: number,
): DeflatedPicture {
  const data = zlibSync(opaqueRgb(rgba, width, height), { level: PAGE_DEFLATE_LEVEL });
  return { width, height, data };
}

/** Deflates on the calling thread. */
export const deflateHere: PictureDeflater = (rgba, width, height) =>
  Promise.resolve().then(() => deflatePicture(rgba, width, height));
