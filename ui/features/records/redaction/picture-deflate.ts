/**
 * A page picture's pixels packed for a PDF image: opaque grey or RGB at 8
 * bits a component, deflated as the PDF's FlateDecode filter reads it (a zlib
 * stream). Plain computation without the PDF writer, so it can run in a worker.
 */
import { zlibSync } from 'fflate';
import { RedactionError } from './page-picture';

/**
 * Deflate effort. A rendered page is mostly paper: at this level a page of text
 * packs within a few per cent of level 6 in about three quarters of the time
 * (level 1 is slower still on such pages).
 */
export const PAGE_DEFLATE_LEVEL = 3;

/** How a picture's pixels are stored: one grey byte, or red, green and blue. */
export type PictureColours = 'DeviceGray' | 'DeviceRGB';

/** A page picture's pixels, deflated, with the size they were taken at. */
export interface DeflatedPicture {
  width: number;
  height: number;
  colorSpace: PictureColours;
  /** zlib stream of width × height pixels (1 or 3 bytes each, row-major, top row first). */
  data: Uint8Array;
}

/** Turns RGBA pixels into a deflated picture; may run in a worker. */
export type PictureDeflater = (
  rgba: Uint8ClampedArray,
  width: number,
  height: number,
) => Promise<DeflatedPicture>;

/** A colour component of a see-through pixel, seen over white paper. */
const overPaper = (c: number, a: number): number => Math.round((c * a + 255 * (255 - a)) / 255);

/**
 * Drops the alpha channel. A page is painted on white before it is drawn, so
 * every pixel is normally opaque; any see-through pixel is blended over white
 * paper, the way a viewer would show it, so no colour hides under
 * transparency. Painted-out pixels are opaque black and stay black. A picture
 * whose every pixel is grey (a page of black text, say) keeps one byte a
 * pixel, a third of the data to pack.
 */
export function flattenPixels(
  rgba: Uint8ClampedArray | Uint8Array,
  width: number,
  height: number,
): { colorSpace: PictureColours; pixels: Uint8Array } {
  if (rgba.length !== width * height * 4) {
    throw new RedactionError(`raster buffer length ${rgba.length} != ${width}x${height}x4`);
  }
  const count = width * height;
  const grey = new Uint8Array(count);
  let n = 0;
  for (; n < count; n += 1) {
    const at = n * 4;
    const a = rgba[at + 3]!;
    const r = a === 255 ? rgba[at]! : overPaper(rgba[at]!, a);
    const g = a === 255 ? rgba[at + 1]! : overPaper(rgba[at + 1]!, a);
    const b = a === 255 ? rgba[at + 2]! : overPaper(rgba[at + 2]!, a);
    if (r !== g || r !== b) break;
    grey[n] = r;
  }
  if (n === count) return { colorSpace: 'DeviceGray', pixels: grey };
  // A coloured pixel: the grey ones so far are spelled out, the rest copied as they are.
  const rgb = new Uint8Array(count * 3);
  for (let k = 0; k < n; k += 1) rgb.fill(grey[k]!, k * 3, k * 3 + 3);
  for (let at = n * 4, o = n * 3; n < count; n += 1, at += 4, o += 3) {
    const a = rgba[at + 3]!;
    if (a === 255) {
      rgb[o] = rgba[at]!;
      rgb[o + 1] = rgba[at + 1]!;
      rgb[o + 2] = rgba[at + 2]!;
    } else {
      rgb[o] = overPaper(rgba[at]!, a);
      rgb[o + 1] = overPaper(rgba[at + 1]!, a);
      rgb[o + 2] = overPaper(rgba[at + 2]!, a);
    }
  }
  return { colorSpace: 'DeviceRGB', pixels: rgb };
}

export function deflatePicture(
  rgba: Uint8ClampedArray | Uint8Array,
  width: number,
  height: number,
): DeflatedPicture {
  const { colorSpace, pixels } = flattenPixels(rgba, width, height);
  return { width, height, colorSpace, data: zlibSync(pixels, { level: PAGE_DEFLATE_LEVEL }) };
}

/** Deflates on the calling thread. */
export const deflateHere: PictureDeflater = (rgba, width, height) =>
  Promise.resolve().then(() => deflatePicture(rgba, width, height));
