import { describe, expect, it } from 'vitest';
import { unzlibSync } from 'fflate';
import { PDFDict, PDFDocument, PDFName, PDFNumber, PDFRawStream, type PDFPage } from 'pdf-lib';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import type { PDFDocumentProxy } from 'pdfjs-dist';
import { opaqueRgb } from './picture-deflate';
import { buildRedactedPdf, type PageSource } from './redacted-pdf';
import { renderPdfPage, type SurfaceFactory } from './pdf-page-source';
import type { Box, PagePicture } from './page-picture';

/**
 * Two small pages of varied pixels at 72 dpi (one raster pixel per point),
 * so the copy's picture can be compared pixel for pixel with what was painted.
 * A few pixels are see-through, as a canvas can hand them over.
 */
function patternPage(width: number, height: number, seed: number): PagePicture {
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const at = (y * width + x) * 4;
      rgba[at] = (x * 37 + y * 11 + seed) & 0xff;
      rgba[at + 1] = (x * y + seed * 3) & 0xff;
      rgba[at + 2] = (255 - x * 5 - y) & 0xff;
      rgba[at + 3] = (x + y) % 9 === 0 ? (x * 29) & 0xff : 255;
    }
  }
  return { width, height, rgba, displayWidth: width, displayHeight: height, dpi: 72 };
}

const SIZES: [number, number][] = [
  [40, 30],
  [24, 50],
];
const BOXES: Box[] = [
  { pageIndex: 0, x: 5, y: 4, width: 10, height: 6 },
  { pageIndex: 0, x: 30.5, y: 20.2, width: 20, height: 20 }, // runs off the page's edge
  { pageIndex: 1, x: 0, y: 45, width: 24, height: 5 },
];

function source(): PageSource {
  return {
    pageCount: SIZES.length,
    renderPage: (index) =>
      Promise.resolve(patternPage(SIZES[index]![0], SIZES[index]![1], index * 50)),
  };
}

/** What each page's picture must hold: the boxes black, the rest flattened onto white. */
function expectedRgb(index: number): Uint8Array {
  const [width, height] = SIZES[index]!;
  const page = patternPage(width, height, index * 50);
  for (const box of BOXES.filter((b) => b.pageIndex === index)) {
    for (let y = Math.floor(box.y); y < Math.min(height, Math.ceil(box.y + box.height)); y += 1)
      for (let x = Math.floor(box.x); x < Math.min(width, Math.ceil(box.x + box.width)); x += 1)
        page.rgba.set([0, 0, 0, 255], (y * width + x) * 4);
  }
  return opaqueRgb(page.rgba, width, height);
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
  it('holds exactly the painted pixels, as plain deflated RGB of the page size', async () => {
    const copy = await buildRedactedPdf(source(), BOXES);
    const loaded = await PDFDocument.load(copy.bytes, { updateMetadata: false });
    const pages = loaded.getPages();
    expect(pages).toHaveLength(2);
    pages.forEach((page, index) => {
      const [width, height] = SIZES[index]!;
      expect([page.getWidth(), page.getHeight()]).toEqual([width, height]);
      const image = pageImage(page);
      const dict = image.dict;
      const name = (key: string) => dict.lookup(PDFName.of(key), PDFName).asString();
      const number = (key: string) => dict.lookup(PDFName.of(key), PDFNumber).asNumber();
      expect([name('Subtype'), name('ColorSpace'), name('Filter')]).toEqual([
        '/Image',
        '/DeviceRGB',
        '/FlateDecode',
      ]);
      expect([number('Width'), number('Height'), number('BitsPerComponent')]).toEqual([
        width,
        height,
        8,
      ]);
      // Nothing beside the pixels: no soft mask, predictor or other entry.
      expect(dict.keys().map((k) => k.asString()).sort()).toEqual(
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
      expect(unzlibSync(image.getContents())).toEqual(expectedRgb(index));
      expect(page.node.lookup(PDFName.of('Annots'))).toBeUndefined();
      expect(page.node.Resources()!.lookup(PDFName.of('Font'))).toBeUndefined();
    });
    expect(copy.redactedPages).toBe(2);
    // Page 1: 10 × 6 plus the clipped box (x 30–39, y 20–29); page 2: 24 × 5.
    expect(copy.redactedPixels).toBe(60 + 100 + 120);
  });

  it('reads back through pdf.js as the painted pixels', async () => {
    const copy = await buildRedactedPdf(source(), BOXES);
    const doc = (await getDocument({ data: copy.bytes.slice(), isEvalSupported: false })
      .promise) as PDFDocumentProxy;
    const factory = doc.canvasFactory as {
      create(w: number, h: number): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D };
      destroy(c: unknown): void;
    };
    const surface: SurfaceFactory = (w, h) => {
      const made = factory.create(w, h);
      return { ...made, release: () => factory.destroy(made) };
    };
    try {
      for (let index = 0; index < SIZES.length; index += 1) {
        const drawn = await renderPdfPage(doc, index, surface, 1);
        const expected = expectedRgb(index);
        expect([drawn.width, drawn.height]).toEqual(SIZES[index]);
        let worst = 0;
        for (let p = 0; p < drawn.width * drawn.height; p += 1) {
          for (let c = 0; c < 3; c += 1)
            worst = Math.max(worst, Math.abs(drawn.rgba[p * 4 + c]! - expected[p * 3 + c]!));
        }
        expect(worst).toBeLessThanOrEqual(2);
      }
    } finally {
      await doc.destroy();
    }
  });
});

describe('flattening to opaque RGB', () => {
  it.each([
    ['opaque pixels keep their colour', [10, 20, 30, 255], [10, 20, 30]],
    ['a fully see-through pixel is paper white', [10, 20, 30, 0], [255, 255, 255]],
    ['half see-through black is mid grey', [0, 0, 0, 128], [127, 127, 127]],
    ['half see-through colour blends with white', [200, 100, 0, 128], [227, 177, 127]],
    ['painted-out black stays black', [0, 0, 0, 255], [0, 0, 0]],
  ])('%s', (_what, rgba, rgb) => {
    expect([...opaqueRgb(new Uint8ClampedArray(rgba), 1, 1)]).toEqual(rgb);
  });

  it('refuses a buffer of the wrong length', () => {
    expect(() => opaqueRgb(new Uint8ClampedArray(12), 2, 2)).toThrow(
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
    expect(seen).toEqual(SIZES);
    expect(copy.redactedPages).toBe(2);

    await expect(
      buildRedactedPdf(source(), BOXES, {
        deflate: () => Promise.reject(new Error('worker went away')),
      }),
    ).rejects.toThrow('worker went away');
    await expect(
      buildRedactedPdf(source(), BOXES, {
        deflate: (_rgba, width, height) =>
          Promise.resolve({ width: height, height: width, data: new Uint8Array() }),
      }),
    ).rejects.toThrow('page 1 was deflated at the wrong size');
  });
});
