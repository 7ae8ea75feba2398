/**
 * PDF pages as pictures for blacking out: page n rendered by pdf.js at scale
 * 2 (144 dpi) onto a white surface, its pixels read back and the surface let
 * go at once. Annotations and forms are not drawn; no page script runs.
 */
import type { PDFDocumentProxy } from 'pdfjs-dist';
import type { PagePicture } from './page-picture';
import type { PageSource } from './redacted-pdf';

export const PDF_RASTER_SCALE = 2;
const POINTS_PER_INCH = 72;

/** A 2D drawing surface of a given size and how to free it. */
export interface RasterSurface {
  canvas: HTMLCanvasElement;
  context: CanvasRenderingContext2D;
  release(): void;
}
export type SurfaceFactory = (width: number, height: number) => RasterSurface;

/** A read-optimised canvas of the page's document. */
export const domSurface: SurfaceFactory = (width, height) => {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  if (!context) throw new Error('no 2D drawing surface is available');
  return {
    canvas,
    context,
    release: () => {
      canvas.width = 0;
      canvas.height = 0;
    },
  };
};

export async function renderPdfPage(
  doc: PDFDocumentProxy,
  index: number,
  surface: SurfaceFactory,
  scale = PDF_RASTER_SCALE,
): Promise<PagePicture> {
  const page = await doc.getPage(index + 1);
  try {
    const display = page.getViewport({ scale: 1 });
    const viewport = page.getViewport({ scale });
    const width = Math.ceil(viewport.width);
    const height = Math.ceil(viewport.height);
    const target = surface(width, height);
    try {
      target.context.fillStyle = '#ffffff';
      target.context.fillRect(0, 0, width, height);
      await page.render({
        canvas: target.canvas,
        canvasContext: target.context,
        viewport,
        annotationMode: 0, // AnnotationMode.DISABLE: annotations and forms are not drawn
      }).promise;
      const rgba = target.context.getImageData(0, 0, width, height).data;
      return {
        width,
        height,
        rgba: new Uint8ClampedArray(rgba),
        displayWidth: display.width,
        displayHeight: display.height,
        dpi: POINTS_PER_INCH * scale,
      };
    } finally {
      target.release();
    }
  } finally {
    page.cleanup();
  }
}

export function pdfPageSource(doc: PDFDocumentProxy, surface: SurfaceFactory): PageSource {
  return {
    pageCount: doc.numPages,
    renderPage: (index) => renderPdfPage(doc, index, surface),
  };
}
