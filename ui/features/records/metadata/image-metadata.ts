/**
 * Hidden information of a picture (EXIF, GPS, embedded thumbnail, XMP,
 * IPTC, PNG text), read with exifr. Every image field is always removed
 * from the copy (the copy is rebuilt from pixels); the surface says what
 * was found so the manifest can record it. Malformed input never throws:
 * what could not be read is simply not listed.
 */
import exifr from 'exifr';

import type { MetadataSurface, Risk } from './metadata-types';

export type { MetadataField, MetadataSurface, Risk } from './metadata-types';

const IDENTITY = /author|artist|owner|byline|creator|copyright|credit|caption|headline|source/i;

const GROUP_OF_BLOCK: Record<string, string> = {
  ifd0: 'image-exif',
  exif: 'image-exif',
  gps: 'image-gps',
  ifd1: 'image-thumbnail',
  xmp: 'image-xmp',
  iptc: 'image-iptc',
  ihdr: 'image-text',
};

function text(value: unknown): string | undefined {
  if (value === null || value === undefined) return undefined;
  if (value instanceof Date) return value.toISOString();
  if (value instanceof Uint8Array)
    return `<${value.length} ${value.length === 1 ? 'byte' : 'bytes'}>`;
  if (Array.isArray(value)) return value.map((v) => text(v) ?? '').join(', ');
  if (typeof value === 'object') return undefined;
  return String(value).slice(0, 200);
}

export async function readImageMetadata(bytes: Uint8Array): Promise<MetadataSurface> {
  const surface: MetadataSurface = { kind: 'image', fields: [], hasGps: false, hasHidden: false };
  let parsed: Record<string, Record<string, unknown> | undefined> | undefined;
  try {
    parsed = await exifr.parse(bytes.slice(), {
      tiff: true,
      ifd0: {},
      exif: true,
      gps: true,
      ifd1: true,
      xmp: true,
      iptc: true,
      ihdr: false,
      icc: false,
      jfif: false,
      mergeOutput: false,
      translateValues: false,
      reviveValues: false,
      sanitize: true,
    } as never);
  } catch {
    return surface;
  }
  if (!parsed || typeof parsed !== 'object') return surface;
  for (const [block, group] of Object.entries(GROUP_OF_BLOCK)) {
    const entries = parsed[block];
    if (!entries || typeof entries !== 'object') continue;
    if (block === 'ifd1') {
      surface.hasHidden = true;
      surface.fields.push({
        id: `${group}:EXIFThumbnail:${surface.fields.length}`,
        group,
        label: 'EXIFThumbnail',
        risk: 'hidden',
        forcedStrip: true,
      });
    }
    for (const [tag, raw] of Object.entries(entries)) {
      const location = block === 'gps' || /gps|location|geo|latitude|longitude/i.test(tag);
      if (location) surface.hasGps = true;
      const risk: Risk = location
        ? 'gps'
        : block === 'ifd1'
          ? 'hidden'
          : IDENTITY.test(tag)
            ? 'identity'
            : 'info';
      const value = text(raw);
      surface.fields.push({
        id: `${group}:${tag}:${surface.fields.length}`,
        group,
        label: tag,
        ...(value !== undefined ? { value } : {}),
        risk,
        forcedStrip: true,
      });
    }
  }
  return surface;
}
