/**
 * Reading a mail message saved to disk (.eml): headers with folding, and the
 * plain-text body, including the text part of a MIME multipart message.
 */
import { base64Bytes } from './encoded-words';

export interface MailMessage {
  /** Lower-cased header name → unfolded raw value; the first occurrence wins. */
  headers: ReadonlyMap<string, string>;
  body: string;
}

/**
 * Splits a message at the first blank line. Continuation lines (starting with
 * a space or tab) join the previous header with one space. Without a blank
 * line the whole text is body.
 */
export function parseMailMessage(text: string): MailMessage {
  const normalised = text.replace(/\r\n/g, '\n');
  const split = normalised.indexOf('\n\n');
  const headers = new Map<string, string>();
  if (split < 0) return { headers, body: normalised };
  const unfolded: string[] = [];
  for (const line of normalised.slice(0, split).split('\n')) {
    if (/^[ \t]/.test(line) && unfolded.length > 0) {
      unfolded[unfolded.length - 1] += ` ${line.trim()}`;
    } else unfolded.push(line);
  }
  for (const line of unfolded) {
    const colon = line.indexOf(':');
    if (colon <= 0) continue;
    const name = line.slice(0, colon).trim().toLowerCase();
    if (!headers.has(name)) headers.set(name, line.slice(colon + 1).trim());
  }
  return { headers, body: normalised.slice(split + 2) };
}

interface ContentType {
  mediaType: string;
  params: ReadonlyMap<string, string>;
}

/** `type/subtype; name=value; …`, parameter names lower-cased, quotes removed. */
export function parseContentType(value: string | undefined): ContentType {
  const [type = '', ...rest] = (value ?? '').split(';');
  const params = new Map<string, string>();
  for (const part of rest) {
    const eq = part.indexOf('=');
    if (eq <= 0) continue;
    params.set(
      part.slice(0, eq).trim().toLowerCase(),
      part
        .slice(eq + 1)
        .trim()
        .replace(/^"(.*)"$/, '$1'),
    );
  }
  return { mediaType: type.trim().toLowerCase() || 'text/plain', params };
}

function quotedPrintableBytes(text: string): Uint8Array {
  const bytes: number[] = [];
  const encoder = new TextEncoder();
  const joined = text.replace(/=\n/g, '');
  for (let i = 0; i < joined.length; i += 1) {
    const hex = joined.slice(i + 1, i + 3);
    if (joined[i] === '=' && /^[0-9A-Fa-f]{2}$/.test(hex)) {
      bytes.push(parseInt(hex, 16));
      i += 2;
    } else bytes.push(...encoder.encode(joined[i]));
  }
  return Uint8Array.from(bytes);
}

function decodeCharset(bytes: Uint8Array, charset: string | undefined): string {
  try {
    return new TextDecoder(charset || 'utf-8').decode(bytes);
  } catch {
    return new TextDecoder('utf-8').decode(bytes);
  }
}

/** The body of one part with its transfer encoding undone. */
function decodedBody(part: MailMessage): string {
  const encoding = (part.headers.get('content-transfer-encoding') ?? '').trim().toLowerCase();
  const charset = parseContentType(part.headers.get('content-type')).params.get('charset');
  if (encoding === 'base64') {
    const bytes = base64Bytes(part.body);
    return bytes ? decodeCharset(bytes, charset) : part.body;
  }
  if (encoding === 'quoted-printable')
    return decodeCharset(quotedPrintableBytes(part.body), charset);
  return part.body;
}

function multipartParts(body: string, boundary: string): MailMessage[] {
  const parts: MailMessage[] = [];
  let current: string[] | null = null;
  for (const line of body.split('\n')) {
    const trimmed = line.trimEnd();
    if (trimmed === `--${boundary}--`) break;
    if (trimmed === `--${boundary}`) {
      if (current) parts.push(parseMailMessage(current.join('\n')));
      current = [];
    } else current?.push(line);
  }
  if (current) parts.push(parseMailMessage(current.join('\n')));
  return parts;
}

function findPlainText(message: MailMessage, depth: number): string | undefined {
  const type = parseContentType(message.headers.get('content-type'));
  if (type.mediaType.startsWith('multipart/')) {
    const boundary = type.params.get('boundary');
    if (!boundary || depth > 8) return undefined;
    for (const part of multipartParts(message.body, boundary)) {
      const found = findPlainText(part, depth + 1);
      if (found !== undefined) return found;
    }
    return undefined;
  }
  if (type.mediaType !== 'text/plain') return undefined;
  if (/^\s*attachment/i.test(message.headers.get('content-disposition') ?? '')) return undefined;
  return decodedBody(message);
}

/**
 * The readable body: for a multipart message its first plain-text part (not
 * an attachment), for a single plain-text message its decoded body; any other
 * message keeps its body as written.
 */
export function plainTextBody(message: MailMessage): string {
  return findPlainText(message, 0) ?? message.body;
}
