/**
 * Hidden information of a PDF: the document information strings and an
 * XMP packet, found by scanning the file's bytes as Latin-1 text. Streams
 * are not decompressed (the copy is rebuilt from page pictures, so nothing
 * here survives anyway; the list tells the reviewer what the original
 * carried). Malformed input never throws.
 */
import { cap, emptySurface, type MetadataField, type MetadataSurface } from './metadata-types';

const KEYS = [
  'Author',
  'Title',
  'Subject',
  'Keywords',
  'Creator',
  'Producer',
  'CreationDate',
  'ModDate',
] as const;
const IDENTITY_KEYS = new Set(['Author', 'Creator', 'Subject', 'Keywords', 'Title']);
const ESCAPES: Record<string, string> = {
  n: '\n',
  r: '\r',
  t: '\t',
  b: '\b',
  f: '\f',
  '(': '(',
  ')': ')',
  '\\': '\\',
};

export function latin1(bytes: Uint8Array): string {
  let out = '';
  const step = 0x8000;
  for (let i = 0; i < bytes.length; i += step) {
    out += String.fromCharCode(...bytes.subarray(i, i + step));
  }
  return out;
}

/** A literal string starting at the "(" at `start`; null when it never closes. */
function literalString(text: string, start: number): string | null {
  let depth = 0;
  let out = '';
  for (let i = start; i < text.length; i += 1) {
    const c = text[i]!;
    if (c === '\\') {
      const next = text[i + 1];
      if (next === undefined) return null;
      out += ESCAPES[next] ?? next;
      i += 1;
    } else if (c === '(') {
      if (depth > 0) out += c;
      depth += 1;
    } else if (c === ')') {
      depth -= 1;
      if (depth === 0) return out;
      out += c;
    } else {
      out += c;
    }
  }
  return null;
}

/** A hexadecimal string starting at the "<" at `start`; null when malformed. */
function hexString(text: string, start: number): string | null {
  const end = text.indexOf('>', start + 1);
  if (end < 0) return null;
  const digits = text.slice(start + 1, end).replace(/\s+/g, '');
  if (!/^[0-9a-fA-F]*$/.test(digits)) return null;
  const padded = digits.length % 2 === 1 ? `${digits}0` : digits;
  const bytes: number[] = [];
  for (let i = 0; i < padded.length; i += 2) bytes.push(parseInt(padded.slice(i, i + 2), 16));
  if (bytes[0] === 0xfe && bytes[1] === 0xff) {
    let out = '';
    for (let i = 2; i + 1 < bytes.length; i += 2)
      out += String.fromCharCode((bytes[i]! << 8) | bytes[i + 1]!);
    return out;
  }
  return String.fromCharCode(...bytes);
}

/** The first string value of `/key` in the file, or null. */
function infoString(text: string, key: string): string | null {
  const pattern = new RegExp(`/${key}(?![A-Za-z0-9])\\s*`, 'g');
  for (let m = pattern.exec(text); m; m = pattern.exec(text)) {
    const at = m.index + m[0].length;
    const c = text[at];
    let value: string | null = null;
    if (c === '(') value = literalString(text, at);
    else if (c === '<' && text[at + 1] !== '<') value = hexString(text, at);
    if (value !== null) return value;
  }
  return null;
}

/** Text between `<name ...>` and `</name>` (any case), trimmed; null when absent. */
export function elementText(xml: string, name: string): string | null {
  const escaped = name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const m = new RegExp(`<${escaped}(?:\\s[^>]*)?>([\\s\\S]*?)</${escaped}\\s*>`, 'i').exec(xml);
  return m ? m[1]!.trim() : null;
}

/** The value of `name="…"` anywhere in the text; null when absent. */
export function attributeText(xml: string, name: string): string | null {
  const at = xml.indexOf(`${name}="`);
  if (at < 0) return null;
  const from = at + name.length + 2;
  const end = xml.indexOf('"', from);
  return end < 0 ? null : xml.slice(from, end);
}

/** The first creator of an XMP packet: `dc:creator`'s first list item. */
export function xmpCreator(xml: string): string | null {
  const creator = elementText(xml, 'dc:creator');
  if (creator === null) return null;
  const item = elementText(creator, 'rdf:li');
  return item && item.length > 0 ? item : null;
}

export function readPdfMetadata(bytes: Uint8Array): MetadataSurface {
  const surface = emptySurface('pdf');
  try {
    const text = latin1(bytes);
    for (const key of KEYS) {
      const value = infoString(text, key)?.trim();
      if (!value) continue;
      surface.fields.push({
        id: `pdf-docinfo:${key}`,
        group: 'pdf-docinfo',
        label: key,
        value: cap(value, 300),
        risk: IDENTITY_KEYS.has(key) ? 'identity' : 'info',
        forcedStrip: true,
      });
    }
    if (text.includes('<x:xmpmeta') || text.includes('<?xpacket')) {
      surface.fields.push({
        id: 'pdf-xmp:packet',
        group: 'pdf-xmp',
        label: 'XMP metadata stream',
        risk: 'identity',
        forcedStrip: true,
      });
      const creator = xmpCreator(text) ?? elementText(text, 'xmp:CreatorTool');
      if (creator) {
        const field: MetadataField = {
          id: 'pdf-xmp:creator',
          group: 'pdf-xmp',
          label: 'XMP:Creator',
          value: cap(creator, 300),
          risk: 'identity',
          forcedStrip: true,
        };
        surface.fields.push(field);
      }
      surface.hasHidden = true;
    }
  } catch {
    // What was found so far stands.
  }
  return surface;
}

/**
 * Adds what the PDF renderer reports (document information it decoded, also
 * from compressed objects the byte scan cannot see) to a scanned surface.
 * Keys already found keep their scanned value.
 */
export function withRendererInfo(
  surface: MetadataSurface,
  info: unknown,
  xmpPresent: boolean,
): MetadataSurface {
  if (surface.kind !== 'pdf') return surface;
  const fields = [...surface.fields];
  const seen = new Set(fields.map((f) => f.id));
  const record = typeof info === 'object' && info !== null ? (info as Record<string, unknown>) : {};
  const docinfo: MetadataField[] = [];
  for (const key of KEYS) {
    const raw = record[key];
    const value = typeof raw === 'string' ? raw.trim() : '';
    const id = `pdf-docinfo:${key}`;
    if (!value || seen.has(id)) continue;
    docinfo.push({
      id,
      group: 'pdf-docinfo',
      label: key,
      value: cap(value, 300),
      risk: IDENTITY_KEYS.has(key) ? 'identity' : 'info',
      forcedStrip: true,
    });
  }
  const firstXmp = fields.findIndex((f) => f.group === 'pdf-xmp');
  fields.splice(firstXmp < 0 ? fields.length : firstXmp, 0, ...docinfo);
  let hasHidden = surface.hasHidden;
  if (xmpPresent && !seen.has('pdf-xmp:packet')) {
    fields.push({
      id: 'pdf-xmp:packet',
      group: 'pdf-xmp',
      label: 'XMP metadata stream',
      risk: 'identity',
      forcedStrip: true,
    });
    hasHidden = true;
  }
  return { ...surface, fields, hasHidden };
}
