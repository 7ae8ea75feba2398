import { describe, expect, it } from 'vitest';
import { layoutText, officeBlocksText, TEXT_WIDTH, wrapLine } from './text-page';

/** Every character 10 raster pixels wide. */
const mono = (text: string) => text.length * 10;

describe('text page layout', () => {
  it.each([
    ['a short line stays whole', 'Jane Doe', 30, ['Jane Doe']],
    ['words move to the next line without leading spaces', 'aaa bbb   ccc', 7, ['aaa bbb', 'ccc']],
    [
      'an over-long word breaks between characters',
      'ab cdefghijk',
      4,
      ['ab ', 'cdef', 'ghij', 'k'],
    ],
    ['an empty line stays an empty line', '', 5, ['']],
  ])('%s', (_what, line, chars, expected) => {
    expect(wrapLine(line, chars * 10, mono)).toEqual(expected);
  });

  it('never loses or reorders a character except the spaces at a break', () => {
    const text = 'Pat Smith, 12 Elm Street, Springfield — phone 555-0100, case 2024-17 '.repeat(40);
    const { lines, truncated } = layoutText(text, mono);
    expect(truncated).toBe(false);
    expect(lines.every((l) => mono(l) <= TEXT_WIDTH)).toBe(true);
    expect(lines.join('').replace(/\s+/g, '')).toBe(text.replace(/\s+/g, ''));
  });

  it('reads CR LF and CR as line breaks and cuts a very long text at the height limit', () => {
    expect(layoutText('a\r\nb\rc', mono).lines).toEqual(['a', 'b', 'c']);
    const long = layoutText(Array.from({ length: 3000 }, (_, i) => `line ${i}`).join('\n'), mono);
    expect(long.truncated).toBe(true);
    expect(long.lines).toHaveLength(997); // (40000 − 2 × 48) ÷ 40
    expect(long.lines[996]).toBe('line 996');
  });

  it('joins Office blocks with tabs as four spaces', () => {
    expect(officeBlocksText(['Name\tAge', 'Jane\t40'])).toBe('Name    Age\nJane    40');
  });
});
