import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { PDFDocument, StandardFonts, rgb } from 'pdf-lib';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import type { PDFDocumentProxy } from 'pdfjs-dist';
import { buildRedactedPdf } from './redacted-pdf';
import { pdfPageSource, renderPdfPage, type SurfaceFactory } from './pdf-page-source';
import { burnIn, toRasterBox, type Box } from './page-picture';
import { encodePng } from './png-encode';

/** Two pages of known words: a name and an address to black out, and words to keep. */
async function sourcePdf(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  doc.setAuthor('Jane Doe');
  doc.setTitle('Complaint of Jane Doe');
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const one = doc.addPage([612, 792]);
  one.drawText('Complainant Jane Doe', { x: 72, y: 700, size: 24, font, color: rgb(0, 0, 0) });
  one.drawText('Public works budget', { x: 72, y: 400, size: 24, font, color: rgb(0, 0, 0) });
  const two = doc.addPage([612, 792]);
  two.drawText('12 Elm Street', { x: 300, y: 100, size: 24, font, color: rgb(0, 0, 0) });
  two.drawText('Road salt order', { x: 72, y: 600, size: 24, font, color: rgb(0, 0, 0) });
  return doc.save();
}

// Boxes in page points from the top-left corner: "Jane Doe" on page 1, "12 Elm Street" on page 2.
const BOXES: Box[] = [
  { pageIndex: 0, x: 200, y: 62, width: 130, height: 40 },
  { pageIndex: 1, x: 290, y: 660, width: 180, height: 40 },
];

const STANDARD_FONTS =
  join(
    dirname(createRequire(import.meta.url).resolve('pdfjs-dist/package.json')),
    'standard_fonts',
  ) + '/';

async function open(bytes: Uint8Array): Promise<PDFDocumentProxy> {
  return getDocument({
    data: bytes.slice(),
    isEvalSupported: false,
    disableFontFace: true,
    standardFontDataUrl: STANDARD_FONTS,
  }).promise as Promise<PDFDocumentProxy>;
}

async function pageWords(doc: PDFDocumentProxy): Promise<string> {
  const words: string[] = [];
  for (let n = 1; n <= doc.numPages; n += 1) {
    const content = await (await doc.getPage(n)).getTextContent();
    for (const item of content.items) if ('str' in item) words.push(item.str);
  }
  return words.join(' ');
}

/** pdf.js's own canvas factory (the @napi-rs/canvas surface in Node). */
function nodeSurface(doc: PDFDocumentProxy): SurfaceFactory {
  const factory = doc.canvasFactory as {
    create(w: number, h: number): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D };
    destroy(c: unknown): void;
  };
  return (width, height) => {
    const made = factory.create(width, height);
    return { ...made, release: () => factory.destroy(made) };
  };
}

describe('blacked-out PDF copy', () => {
  it('holds none of the boxed words, paints every boxed pixel black and keeps the rest', async () => {
    const source = await open(await sourcePdf());
    expect(await pageWords(source)).toContain('Jane Doe');
    const progress: string[] = [];
    const copy = await buildRedactedPdf(pdfPageSource(source, nodeSurface(source)), BOXES, {
      onProgress: (d, t) => progress.push(`page ${d} of ${t}`),
    });
    await source.destroy();
    expect(progress).toEqual(['page 1 of 2', 'page 2 of 2']);
    expect(copy.redactedPages).toBe(2);
    expect(copy.redactedPixels).toBe(260 * 80 + 360 * 80);

    const readBack = await open(copy.bytes);
    expect(readBack.numPages).toBe(2);
    const text = await pageWords(readBack);
    for (const word of ['Jane', 'Doe', 'Elm', 'Street', 'Public', 'salt'])
      expect(text).not.toContain(word);
    expect(text.trim()).toBe('');

    // The copy drawn again: inside each box only black; the kept words still show.
    for (const box of BOXES) {
      const page = await renderPdfPage(readBack, box.pageIndex, nodeSurface(readBack));
      expect([page.width, page.height, page.displayWidth, page.displayHeight]).toEqual([
        1224, 1584, 612, 792,
      ]);
      const r = toRasterBox(page, box)!;
      // One pixel in from each edge: the copy's picture is resampled once more when drawn.
      for (let y = Math.ceil(r.y) + 1; y < Math.floor(r.y + r.height) - 1; y += 1) {
        for (let x = Math.ceil(r.x) + 1; x < Math.floor(r.x + r.width) - 1; x += 1) {
          const at = (y * page.width + x) * 4;
          if (page.rgba[at]! + page.rgba[at + 1]! + page.rgba[at + 2]! > 0) {
            throw new Error(`pixel (${x}, ${y}) of page ${box.pageIndex + 1} is not black`);
          }
        }
      }
      // The words that were not boxed are still drawn (dark pixels well away from the box).
      let darkElsewhere = 0;
      for (let y = 0; y < page.height; y += 1) {
        if (y > r.y - 20 && y < r.y + r.height + 20) continue;
        for (let x = 0; x < page.width; x += 1)
          if (page.rgba[(y * page.width + x) * 4]! < 128) darkElsewhere += 1;
      }
      expect(darkElsewhere).toBeGreaterThan(200);
    }
    await readBack.destroy();
  });

  it('carries no document properties, XMP, fonts or producer of its own', async () => {
    const source = await open(await sourcePdf());
    const copy = await buildRedactedPdf(pdfPageSource(source, nodeSurface(source)), BOXES);
    await source.destroy();
    const raw = new TextDecoder('latin1').decode(copy.bytes);
    for (const name of [
      '/Info',
      '/Producer',
      '/Creator',
      '/Author',
      '/Metadata',
      '/Font',
      '/ObjStm',
      'Jane',
    ]) {
      expect(raw).not.toContain(name);
    }
    const loaded = await PDFDocument.load(copy.bytes, { updateMetadata: false });
    expect(loaded.getAuthor()).toBeUndefined();
    expect(loaded.getProducer()).toBeUndefined();
    const first = loaded.getPages()[0]!;
    expect([first.getWidth(), first.getHeight()]).toEqual([612, 792]);
  });

  it('refuses nothing to build and bad rectangles', async () => {
    await expect(
      buildRedactedPdf({ pageCount: 0, renderPage: () => Promise.reject() }, []),
    ).rejects.toThrow('cannot build a redacted PDF with zero pages');
    const rgba = new Uint8ClampedArray(4 * 4 * 4).fill(255);
    expect(() => burnIn(rgba, 4, 4, [{ x: 0, y: 0, width: 0, height: 2 }])).toThrow(
      /invalid redaction rect/,
    );
    expect(() => burnIn(rgba, 3, 4, [])).toThrow('raster buffer length 64 != 3x4x4');
    expect(() => encodePng(rgba, 5, 4)).toThrow('encodePng: rgba length 64 != 5x4x4');
  });
});

describe('burning in', () => {
  it.each([
    // [box in raster pixels, first and last painted x, painted count]
    [{ x: 10.2, y: 0, width: 9.9, height: 1 }, 10, 20, 11],
    [{ x: -5, y: 0, width: 7, height: 1 }, 0, 1, 2],
    [{ x: 30, y: 0, width: 10, height: 1 }, 30, 31, 2],
  ])(
    'paints whole pixels a box touches, clipped to the picture (%o)',
    (box, first, last, count) => {
      const rgba = new Uint8ClampedArray(32 * 1 * 4).fill(255);
      expect(burnIn(rgba, 32, 1, [box])).toBe(count);
      const black = [...Array(32).keys()].filter((x) => rgba[x * 4] === 0);
      expect([black[0], black.at(-1), black.length]).toEqual([first, last, count]);
    },
  );

  it('maps a box in points to raster pixels of a 612 × 792 page at scale 2', () => {
    const page = { width: 1224, height: 1584, displayWidth: 612, displayHeight: 792 };
    const rect = toRasterBox(page, { x: 10, y: 10, width: 100, height: 20 })!;
    const rgba = new Uint8ClampedArray(1224 * 1584 * 4).fill(255);
    burnIn(rgba, 1224, 1584, [rect]);
    const at = (x: number, y: number) => rgba[(y * 1224 + x) * 4];
    expect([at(20, 20), at(219, 59), at(19, 20), at(220, 20), at(20, 60)]).toEqual([
      0, 0, 255, 255, 255,
    ]);
  });
});
