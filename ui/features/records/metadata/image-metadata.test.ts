import { describe, expect, it } from 'vitest';
import exifr from 'exifr';
import { readImageMetadata } from './image-metadata';
import { burnIn } from '../redaction/page-picture';
import { encodePng } from '../redaction/png-encode';

/** A JPEG whose EXIF names the camera and holds a GPS position (40°42'30" N). */
function jpegWithGps(): Uint8Array {
  const tiff: number[] = [];
  const u16 = (v: number) => tiff.push((v >> 8) & 0xff, v & 0xff);
  const u32 = (v: number) =>
    tiff.push((v >>> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
  const entry = (tag: number, type: number, count: number, value: number[] | number) => {
    u16(tag);
    u16(type);
    u32(count);
    if (typeof value === 'number') u32(value);
    else tiff.push(...value, ...Array(4 - value.length).fill(0));
  };
  tiff.push(0x4d, 0x4d, 0x00, 0x2a);
  u32(8);
  u16(2); // IFD0
  entry(0x010f, 2, 4, [0x43, 0x61, 0x6d, 0]); // Make "Cam"
  entry(0x8825, 4, 1, 38); // GPS IFD at 38
  u32(0);
  u16(2); // GPS IFD
  entry(1, 2, 2, [0x4e, 0]); // GPSLatitudeRef "N"
  entry(2, 5, 3, 68); // GPSLatitude at 68
  u32(0);
  for (const n of [40, 42, 30]) {
    u32(n);
    u32(1);
  }
  const app1 = [0x45, 0x78, 0x69, 0x66, 0, 0, ...tiff];
  const length = app1.length + 2;
  return new Uint8Array([0xff, 0xd8, 0xff, 0xe1, length >> 8, length & 0xff, ...app1, 0xff, 0xd9]);
}

describe('picture metadata', () => {
  it('finds the GPS position in, and none in the blacked-out copy', async () => {
    const source = await readImageMetadata(jpegWithGps());
    expect(source.hasGps).toBe(true);
    const gps = source.fields.filter((f) => f.risk === 'gps').map((f) => f.label);
    expect(gps).toEqual(expect.arrayContaining(['GPSLatitudeRef', 'GPSLatitude']));
    expect(source.fields.find((f) => f.label === 'Make')?.value).toBe('Cam');
    expect(source.fields.every((f) => f.forcedStrip)).toBe(true);

    // The copy is rebuilt from pixels only.
    const rgba = new Uint8ClampedArray(8 * 8 * 4).fill(200);
    burnIn(rgba, 8, 8, [{ x: 1, y: 1, width: 3, height: 3 }]);
    const copy = encodePng(rgba, 8, 8);
    const out = await readImageMetadata(copy);
    expect([out.hasGps, out.hasHidden, out.fields]).toEqual([false, false, []]);
    expect(await exifr.gps(copy.slice()).catch(() => undefined)).toBeUndefined();
  });

  it.each([
    ['nothing', new Uint8Array()],
    ['a cut-off EXIF block', jpegWithGps().slice(0, 30)],
    ['random bytes', new Uint8Array(64).map((_, i) => (i * 37) & 0xff)],
  ])('never throws on %s', async (_what, bytes) => {
    const surface = await readImageMetadata(bytes);
    expect(surface.kind).toBe('image');
  });
});
