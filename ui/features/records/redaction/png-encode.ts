/**
 * A PNG holding only pixels: IHDR (8-bit RGBA), one IDAT of stored deflate
 * blocks and IEND. No text, EXIF or other chunk can come along.
 */
import { RedactionError } from './page-picture';

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n += 1) {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes: Uint8Array, from: number, to: number): number {
  let crc = 0xffffffff;
  for (let i = from; i < to; i += 1) crc = CRC_TABLE[(crc ^ (bytes[i] ?? 0)) & 0xff]! ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

const MAX_STORED = 65535;

export function encodePng(
  rgba: Uint8ClampedArray | Uint8Array,
  width: number,
  height: number,
): Uint8Array {
  if (rgba.length !== width * height * 4) {
    throw new RedactionError(`encodePng: rgba length ${rgba.length} != ${width}x${height}x4`);
  }
  const rowBytes = width * 4 + 1;
  const rawLength = rowBytes * height;
  const blocks = Math.max(1, Math.ceil(rawLength / MAX_STORED));
  const zlibLength = 2 + rawLength + blocks * 5 + 4;
  const total = 8 + (12 + 13) + (12 + zlibLength) + 12;
  const out = new Uint8Array(total);
  const view = new DataView(out.buffer);
  out.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 0);
  let at = 8;
  const chunk = (type: string, length: number, write: (start: number) => void): void => {
    view.setUint32(at, length);
    for (let i = 0; i < 4; i += 1) out[at + 4 + i] = type.charCodeAt(i);
    write(at + 8);
    view.setUint32(at + 8 + length, crc32(out, at + 4, at + 8 + length));
    at += 12 + length;
  };
  chunk('IHDR', 13, (s) => {
    view.setUint32(s, width);
    view.setUint32(s + 4, height);
    out.set([8, 6, 0, 0, 0], s + 8);
  });
  chunk('IDAT', zlibLength, (s) => {
    out[s] = 0x78;
    out[s + 1] = 0x01;
    let w = s + 2;
    let a = 1;
    let b = 0;
    let remaining = rawLength;
    let row = 0;
    let col = 0; // position inside the current filtered row
    for (let block = 0; block < blocks; block += 1) {
      const len = Math.min(MAX_STORED, remaining);
      remaining -= len;
      out[w] = remaining === 0 ? 1 : 0;
      view.setUint16(w + 1, len, true);
      view.setUint16(w + 3, ~len & 0xffff, true);
      w += 5;
      for (let i = 0; i < len; i += 1) {
        const byte = col === 0 ? 0 : (rgba[row * width * 4 + col - 1] ?? 0);
        out[w] = byte;
        w += 1;
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
        col += 1;
        if (col === rowBytes) {
          col = 0;
          row += 1;
        }
      }
    }
    view.setUint32(w, ((b << 16) | a) >>> 0);
  });
  chunk('IEND', 0, () => undefined);
  return out;
}
