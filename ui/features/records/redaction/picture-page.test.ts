import { describe, expect, it } from 'vitest';
import { unzlibSync } from 'fflate';
import { PDFDict, PDFDocument, PDFName, PDFNumber, PDFRawStream, type PDFPage } from 'pdf-lib';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import type { PDFDocumentProxy } from 'pdfjs-dist';
import { flattenPixels } from './picture-deflate';
import { buildRedactedPdf, type PageSource } from './redacted-pdf';
import { renderPdfPage, type SurfaceFactory } from './pdf-page-source';
import type { Box, PagePicture } from './page-picture';

/**
 * Small pages of varied pixels at 72 dpi (one raster pixel per point), so the
 * copy's picture can be compared pixel for pixel with what was painted: two in
 * colour and one in shades of grey. A few pixels are see-through, as a canvas
 * can hand them over.
 */
const PAGES = [
  { width: 40, height: 30, grey: false },
  { width: 24, height: 50, grey: false },
  { width: 30, height: 20, grey: true },
];
const BOXES: Box[] = [
  { pageIndex: 0, x: 5, y: 4, width: 10, height: 6 },
  { pageIndex: 0, x: 30.5, y: 20.2, width: 20, height: 20 }, // runs off the page's edge
  { pageIndex: 1, x: 0, y: 45, width: 24, height: 5 },
  { pageIndex: 2, x: 2, y: 2, width: 3, height: 3 },
];

/** Pixel (x, y) of page `index` as drawn, before any box: red, green, blue, alpha. */
function drawnPixel(index: number, x: number, y: number): number[] {
  const seed = index * 50;
  const r = (x * 37 + y * 11 + seed) & 0xff;
  const alpha = (x + y) % 9 === 0 ? (x * 29) & 0xff : 255;
  if (PAGES[index]!.grey) return [r, r, r, alpha];
  return [r, (x * y + seed * 3) & 0xff, (255 - x * 5 - y) & 0xff, alpha];
}

function patternPage(index: number): PagePicture {
  const { width, height } = PAGES[index]!;
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y += 1)
    for (let x = 0; x < width; x += 1) rgba.set(drawnPixel(index, x, y), (y * width + x) * 4);
  return { width, height, rgba, displayWidth: width, displayHeight: height, dpi: 72 };
}

function source(): PageSource {
  return { pageCount: PAGES.length, renderPage: (index) => Promise.resolve(patternPage(index)) };
}

const inBox = (index: number, x: number, y: number): boolean =>
  BOXES.some(
    (b) =>
      b.pageIndex === index &&
      x >= Math.floor(b.x) &&
      x < Math.ceil(b.x + b.width) &&
      y >= Math.floor(b.y) &&
      y < Math.ceil(b.y + b.height),
  );

/** What each page's picture must hold: the boxes black, the rest seen over white paper. */
function expectedPixels(index: number): Uint8Array {
  const { width, height, grey } = PAGES[index]!;
  const out: number[] = [];
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const [r, g, b, a] = drawnPixel(index, x, y) as [number, number, number, number];
      const seen = inBox(index, x, y)
        ? [0, 0, 0]
        : [r, g, b].map((c) => Math.round((c * a + 255 * (255 - a)) / 255));
      out.push(...(grey ? seen.slice(0, 1) : seen));
    }
  }
  return new Uint8Array(out);
}

function pageImage(page: PDFPage): PDFRawStream {
  const resources = page.node.Resources()!;
  const xObjects = resources.lookup(PDFName.of('XObject'), PDFDict);
  const keys = xObjects.keys();
  expect(keys).toHaveLength(1);
  const image = xObjects.lookup(keys[0]!);
  expect(image).toBeInstanceOf(PDFRawStream);
  return image as PDFRawStream;
}

describe('page pictures written straight into the PDF', () => {
  it('holds exactly the painted pixels, deflated grey or RGB at the page size', async () => {
    const copy = await buildRedactedPdf(source(), BOXES);
    const loaded = await PDFDocument.load(copy.bytes, { updateMetadata: false });
    const pages = loaded.getPages();
    expect(pages).toHaveLength(PAGES.length);
    pages.forEach((page, index) => {
      const { width, height, grey } = PAGES[index]!;
      expect([page.getWidth(), page.getHeight()]).toEqual([width, height]);
      const image = pageImage(page);
      const dict = image.dict;
      const name = (key: string) => dict.lookup(PDFName.of(key), PDFName).asString();
      const number = (key: string) => dict.lookup(PDFName.of(key), PDFNumber).asNumber();
      expect([name('Subtype'), name('ColorSpace'), name('Filter')]).toEqual([
        '/Image',
        grey ? '/DeviceGray' : '/DeviceRGB',
        '/FlateDecode',
      ]);
      expect([number('Width'), number('Height'), number('BitsPerComponent')]).toEqual([
        width,
        height,
        8,
      ]);
      // Nothing beside the pixels: no soft mask, predictor or other entry.
      expect(
        dict
          .keys()
          .map((k) => k.asString())
          .sort(),
      ).toEqual(
        [
          '/BitsPerComponent',
          '/ColorSpace',
          '/Filter',
          '/Height',
          '/Length',
          '/Subtype',
          '/Type',
          '/Width',
        ].sort(),
      );
      expect(unzlibSync(image.getContents())).toEqual(expectedPixels(index));
      expect(page.node.lookup(PDFName.of('Annots'))).toBeUndefined();
      expect(page.node.Resources()!.lookup(PDFName.of('Font'))).toBeUndefined();
    });
    expect(copy.redactedPages).toBe(3);
    // Page 1: 10 × 6 plus the clipped box (x 30–39, y 20–29); page 2: 24 × 5; page 3: 3 × 3.
    expect(copy.redactedPixels).toBe(60 + 100 + 120 + 9);
  });

  it('reads back through pdf.js as the painted pixels', async () => {
    const copy = await buildRedactedPdf(source(), BOXES);
    const doc = (await getDocument({ data: copy.bytes.slice(), isEvalSupported: false })
      .promise) as PDFDocumentProxy;
    const factory = doc.canvasFactory as {
      create(
        w: number,
        h: number,
      ): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D };
      destroy(c: unknown): void;
    };
    const surface: SurfaceFactory = (w, h) => {
      const made = factory.create(w, h);
      return { ...made, release: () => factory.destroy(made) };
    };
    try {
      for (let index = 0; index < PAGES.length; index += 1) {
        const drawn = await renderPdfPage(doc, index, surface, 1);
        const { width, height, grey } = PAGES[index]!;
        const expected = expectedPixels(index);
        const step = grey ? 1 : 3;
        expect([drawn.width, drawn.height]).toEqual([width, height]);
        let worst = 0;
        for (let p = 0; p < width * height; p += 1) {
          for (let c = 0; c < 3; c += 1) {
            const want = expected[p * step + (grey ? 0 : c)]!;
            worst = Math.max(worst, Math.abs(drawn.rgba[p * 4 + c]! - want));
          }
        }
        expect(worst).toBeLessThanOrEqual(2);
      }
    } finally {
      await doc.destroy();
    }
  });
});

describe('flattening to opaque pixels', () => {
  it.each([
    ['opaque colour keeps its colour', [[10, 20, 30, 255]], 'DeviceRGB', [10, 20, 30]],
    ['a fully see-through pixel is paper white', [[10, 20, 30, 0]], 'DeviceGray', [255]],
    ['half see-through black is mid grey', [[0, 0, 0, 128]], 'DeviceGray', [127]],
    [
      'half see-through colour blends with white',
      [[200, 100, 0, 128]],
      'DeviceRGB',
      [227, 177, 127],
    ],
    ['painted-out black stays black', [[0, 0, 0, 255]], 'DeviceGray', [0]],
    [
      'one coloured pixel after grey ones makes the whole picture RGB',
      [
        [50, 50, 50, 255],
        [9, 9, 9, 0],
        [1, 2, 3, 255],
      ],
      'DeviceRGB',
      [50, 50, 50, 255, 255, 255, 1, 2, 3],
    ],
    [
      'grey after a coloured pixel is spelled out in RGB',
      [
        [1, 2, 3, 255],
        [7, 7, 7, 255],
      ],
      'DeviceRGB',
      [1, 2, 3, 7, 7, 7],
    ],
  ])('%s', (_what, pixels, colorSpace, bytes) => {
    const flat = flattenPixels(new Uint8ClampedArray(pixels.flat()), pixels.length, 1);
    expect([flat.colorSpace, [...flat.pixels]]).toEqual([colorSpace, bytes]);
  });

  it('refuses a buffer of the wrong length', () => {
    expect(() => flattenPixels(new Uint8ClampedArray(12), 2, 2)).toThrow(
      'raster buffer length 12 != 2x2x4',
    );
  });
});

describe('deflating elsewhere', () => {
  it('uses the given deflater and fails the save when it fails, or answers the wrong page', async () => {
    const seen: [number, number][] = [];
    const copy = await buildRedactedPdf(source(), BOXES, {
      deflate: async (rgba, width, height) => {
        seen.push([width, height]);
        const { deflatePicture } = await import('./picture-deflate');
        return deflatePicture(rgba, width, height);
      },
    });
    expect(seen).toEqual(PAGES.map((p) => [p.width, p.height]));
    expect(copy.redactedPages).toBe(3);

    await expect(
      buildRedactedPdf(source(), BOXES, {
        deflate: () => Promise.reject(new Error('worker went away')),
      }),
    ).rejects.toThrow('worker went away');
    await expect(
      buildRedactedPdf(source(), BOXES, {
        deflate: (_rgba, width, height) =>
          Promise.resolve({
            width: height,
            height: width,
            colorSpace: 'DeviceGray',
            data: new Uint8Array(),
          }),
      }),
    ).rejects.toThrow('page 1 was deflated at the wrong size');
  });
});
