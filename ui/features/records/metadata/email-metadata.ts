/**
 * The header block of an RFC 5322 message: every header becomes a field the
 * reviewer can keep or remove (the body is rebuilt as a picture, so no
 * header reaches the copy unless kept). Folded lines are joined. Malformed
 * input never throws.
 */
import { cap, emptySurface, type MetadataSurface, type Risk } from './metadata-types';

const IDENTITY = new Set([
  'from',
  'to',
  'cc',
  'bcc',
  'reply-to',
  'sender',
  'return-path',
  'delivered-to',
  'x-original-to',
  'received',
]);

export interface EmailParts {
  headers: { name: string; value: string }[];
  body: string;
}

/** Splits a message into unfolded headers and the body text (CR LF and CR read as LF). */
export function splitEmail(text: string): EmailParts {
  const normalized = text.replace(/\r\n?/g, '\n');
  const blank = normalized.search(/\n[ \t]*\n/);
  const headerBlock = blank < 0 ? normalized : normalized.slice(0, blank);
  const body = blank < 0 ? '' : normalized.slice(normalized.indexOf('\n', blank + 1) + 1);
  const lines: string[] = [];
  for (const line of headerBlock.split('\n')) {
    if ((line.startsWith(' ') || line.startsWith('\t')) && lines.length > 0) {
      lines[lines.length - 1] = `${lines[lines.length - 1]!.trim()} ${line.trim()}`;
    } else {
      lines.push(line);
    }
  }
  const headers = lines.flatMap((line) => {
    const colon = line.indexOf(':');
    if (colon < 1) return [];
    const name = line.slice(0, colon).trim();
    return name ? [{ name, value: line.slice(colon + 1).trim() }] : [];
  });
  return { headers, body };
}

const decoder = new TextDecoder('utf-8', { fatal: false });

export function decodeEmail(bytes: Uint8Array): string {
  return decoder.decode(bytes);
}

export function readEmailMetadata(bytes: Uint8Array): MetadataSurface {
  const surface = emptySurface('email');
  try {
    const { headers } = splitEmail(decodeEmail(bytes));
    headers.forEach(({ name, value }, n) => {
      const lower = name.toLowerCase();
      const risk: Risk =
        lower === 'x-originating-ip' ? 'gps' : IDENTITY.has(lower) ? 'identity' : 'info';
      if (risk === 'gps') surface.hasGps = true;
      surface.fields.push({
        id: `email-header:${lower}:${n}`,
        group: 'email-header',
        label: name,
        value: cap(value, 500),
        risk,
        forcedStrip: false,
      });
    });
  } catch {
    // What was found so far stands.
  }
  return surface;
}
