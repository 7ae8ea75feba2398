/**
 * Whether text pulled from a file is worth using as is. A scanned PDF often
 * yields nothing, or only control characters and stray glyph codes; such text
 * goes to text recognition instead.
 */

/** How much of the text is sampled. */
export const READABLE_SAMPLE = 4000;
/** Fewer non-whitespace characters than this in the sample is not enough to go on. */
export const READABLE_MIN_VISIBLE = 40;
/** Share of printable characters the sample needs. */
export const READABLE_MIN_PRINTABLE = 0.85;

function isPrintable(code: number): boolean {
  return code === 9 || code === 10 || code === 13 || (code >= 32 && code <= 126) || code >= 160;
}

/**
 * True when, in its first 4,000 characters, the text has at least 40
 * non-whitespace characters and at least 85 % printable ones (tab, line feed,
 * carriage return, codes 32–126, or 160 and above).
 */
export function isReadableText(text: string): boolean {
  const sample = text.slice(0, READABLE_SAMPLE);
  if (sample.length === 0) return false;
  let visible = 0;
  let printable = 0;
  for (let i = 0; i < sample.length; i += 1) {
    const code = sample.charCodeAt(i);
    if (!/\s/.test(sample[i] as string)) visible += 1;
    if (isPrintable(code)) printable += 1;
  }
  return visible >= READABLE_MIN_VISIBLE && printable / sample.length >= READABLE_MIN_PRINTABLE;
}
