import { describe, expect, it } from 'vitest';
import { isReadableText } from './readable-text';

const sentence = 'Please send copies of all building permits issued in 2025. ';

describe('isReadableText', () => {
  it.each([
    ['a plain request', sentence, true],
    [
      'accented text (code 160 and above counts)',
      'Solicitud de registros públicos del año pasado, por favor señor.',
      true,
    ],
    ['empty', '', false],
    ['whitespace only', ' \n\t'.repeat(100), false],
    ['39 visible characters', `${'x'.repeat(39)}   `, false],
    ['exactly 40 visible characters', 'x'.repeat(40), true],
    ['40 visible characters spread by spaces', 'ab '.repeat(20), true],
    ['glyph codes from an image-only PDF', '\u0001\u0002\u0003\u0004'.repeat(50), false],
    ['exactly 85 % printable', 'a'.repeat(85) + '\u0001'.repeat(15), true],
    ['just under 85 % printable', 'a'.repeat(84) + '\u0001'.repeat(16), false],
    ['DEL (127) is not printable', 'a'.repeat(80) + '\u007f'.repeat(20), false],
    ['only the first 4,000 characters are sampled', 'a'.repeat(4000) + '\u0001'.repeat(4000), true],
    ['garbage first, text later', '\u0001'.repeat(4000) + sentence.repeat(10), false],
  ])('%s → %s', (_name, text, readable) => {
    expect(isReadableText(text)).toBe(readable);
  });
});
