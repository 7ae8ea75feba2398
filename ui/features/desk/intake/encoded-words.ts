/**
 * Decoding of MIME encoded words (`=?charset?B|Q?text?=`) in mail headers.
 * Only UTF-8 words are decoded; words in any other charset are left as they
 * were written.
 */

const ENCODED_WORD = /=\?([^?\s]+)\?([BbQq])\?([^?\s]*)\?=/g;

function isUtf8(charset: string): boolean {
  // A language tag may follow the charset ("UTF-8*en").
  const name = charset.split('*')[0]?.toLowerCase();
  return name === 'utf-8' || name === 'utf8';
}

/** Bytes of base64 text; undefined when it is not base64. */
export function base64Bytes(text: string): Uint8Array | undefined {
  const compact = text.replace(/\s+/g, '');
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(compact)) return undefined;
  try {
    const binary = atob(compact.padEnd(Math.ceil(compact.length / 4) * 4, '='));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  } catch {
    return undefined;
  }
}

/** Bytes of Q-encoded header text: `_` is a space, `=XX` a byte, anything else itself. */
function qBytes(text: string): Uint8Array {
  const bytes: number[] = [];
  for (let i = 0; i < text.length; i += 1) {
    const c = text[i] as string;
    const hex = text.slice(i + 1, i + 3);
    if (c === '_') bytes.push(0x20);
    else if (c === '=' && /^[0-9A-Fa-f]{2}$/.test(hex)) {
      bytes.push(parseInt(hex, 16));
      i += 2;
    } else bytes.push(...new TextEncoder().encode(c));
  }
  return Uint8Array.from(bytes);
}

const utf8 = new TextDecoder('utf-8');

function concat(parts: readonly Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

/**
 * The header value with its UTF-8 encoded words decoded. Whitespace between
 * two adjacent encoded words is dropped, as mail writers insert it only to
 * fold long headers; the bytes of such a run are decoded together, so a
 * character split across two words comes out whole.
 *
 * @example
 * decodeEncodedWords('=?UTF-8?B?Q2Fmw6k=?= =?UTF-8?Q?_records?=') // "Café records"
 */
export function decodeEncodedWords(value: string): string {
  let out = '';
  let last = 0;
  let run: Uint8Array[] = [];
  let runEnd = 0;
  const flush = () => {
    if (run.length > 0) out += utf8.decode(concat(run));
    run = [];
  };
  for (const m of value.matchAll(ENCODED_WORD)) {
    const [word, charset = '', encoding = '', text = ''] = m;
    const start = m.index;
    const between = value.slice(last, start);
    const bytes = isUtf8(charset)
      ? encoding.toUpperCase() === 'B'
        ? base64Bytes(text)
        : qBytes(text)
      : undefined;
    if (bytes === undefined) {
      flush();
      out += between + word;
    } else {
      if (!(run.length > 0 && runEnd === last && /^\s*$/.test(between))) {
        flush();
        out += between;
      }
      run.push(bytes);
      runEnd = start + word.length;
    }
    last = start + word.length;
  }
  flush();
  return out + value.slice(last);
}
