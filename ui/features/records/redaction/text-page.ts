/**
 * E-mail bodies and Office text are blacked out as one tall page picture:
 * the text is laid out in a monospace face, wrapped to the page width and
 * cut at a height limit, then drawn and later written out as a PNG, so no
 * character of the original survives as text.
 */
import type { PagePicture } from './page-picture';

export const TEXT_PAGE = {
  rasterWidth: 1600,
  margin: 48,
  lineHeight: 40,
  fontPx: 28,
  maxHeight: 40000,
  ink: '#1a2238',
  font: '"IBM Plex Mono", ui-monospace, monospace',
} as const;

export const TEXT_WIDTH = TEXT_PAGE.rasterWidth - 2 * TEXT_PAGE.margin;
const MAX_LINES = Math.floor((TEXT_PAGE.maxHeight - 2 * TEXT_PAGE.margin) / TEXT_PAGE.lineHeight);

export interface TextLayout {
  lines: string[];
  /** Lines that did not fit under the height limit were left out. */
  truncated: boolean;
}

/** Wraps one line to `width` with `measure` (raster pixels of a text). */
export function wrapLine(line: string, width: number, measure: (text: string) => number): string[] {
  const out: string[] = [];
  let current = '';
  for (const run of line.match(/\S+|\s+/g) ?? []) {
    if (measure(current + run) <= width) {
      current += run;
      continue;
    }
    if (measure(run.trimStart()) <= width || /^\s+$/.test(run)) {
      if (current !== '') out.push(current);
      current = run.trimStart();
      continue;
    }
    // A run wider than the whole width: close the line, then break between characters.
    if (current !== '') out.push(current);
    current = '';
    for (const ch of run.trimStart()) {
      if (current !== '' && measure(current + ch) > width) {
        out.push(current);
        current = '';
      }
      current += ch;
    }
  }
  out.push(current);
  return out;
}

export function layoutText(text: string, measure: (text: string) => number): TextLayout {
  const lines: string[] = [];
  for (const line of text.replace(/\r\n?/g, '\n').split('\n')) {
    for (const piece of wrapLine(line, TEXT_WIDTH, measure)) {
      if (lines.length === MAX_LINES) return { lines, truncated: true };
      lines.push(piece);
    }
  }
  return { lines, truncated: false };
}

/** The Office text blocks as one text, tabs as four spaces. */
export function officeBlocksText(blocks: readonly string[]): string {
  return blocks.join('\n').replace(/\t/g, '    ');
}

/** Draws laid-out lines as a page picture (dark ink on white). */
export function drawTextPage(lines: readonly string[]): PagePicture {
  const width = TEXT_PAGE.rasterWidth;
  const height = Math.min(
    TEXT_PAGE.maxHeight,
    2 * TEXT_PAGE.margin + TEXT_PAGE.lineHeight * Math.max(1, lines.length),
  );
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  if (!context) throw new Error('no drawing surface for the text page');
  try {
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, width, height);
    context.fillStyle = TEXT_PAGE.ink;
    context.font = `${TEXT_PAGE.fontPx}px ${TEXT_PAGE.font}`;
    context.textBaseline = 'middle';
    lines.forEach((line, i) => {
      const y = TEXT_PAGE.margin + TEXT_PAGE.lineHeight * i + TEXT_PAGE.lineHeight / 2;
      context.fillText(line, TEXT_PAGE.margin, y);
    });
    const rgba = new Uint8ClampedArray(context.getImageData(0, 0, width, height).data);
    return { width, height, rgba, displayWidth: width / 2, displayHeight: height / 2, dpi: 72 };
  } finally {
    canvas.width = 0;
    canvas.height = 0;
  }
}

/** A measure function for the page's font. */
export function canvasMeasure(): (text: string) => number {
  const context = document.createElement('canvas').getContext('2d');
  if (!context) return (text) => text.length * TEXT_PAGE.fontPx * 0.6;
  context.font = `${TEXT_PAGE.fontPx}px ${TEXT_PAGE.font}`;
  return (text) => context.measureText(text).width;
}
