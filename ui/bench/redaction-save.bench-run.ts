/**
 * Saving a blacked-out copy of a long PDF: one box on each page of a
 * generated 50-page document, rebuilt page by page at scale 2 (pdf.js with
 * its Node canvas), as the editor's save does. Prints the time to save and
 * the peak resident memory seen while saving, then where the time went. Pages
 * are packed on this thread here; the editor packs them in a worker.
 */
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { it } from 'vitest';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import type { PDFDocumentProxy } from 'pdfjs-dist';
import { buildRedactedPdf, type SaveStage } from '../features/records/redaction/redacted-pdf';
import { pdfPageSource, type SurfaceFactory } from '../features/records/redaction/pdf-page-source';
import type { Box } from '../features/records/redaction/page-picture';

const PAGES = 50;

async function longPdf(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let n = 0; n < PAGES; n += 1) {
    const page = doc.addPage([612, 792]);
    for (let line = 0; line < 40; line += 1) {
      page.drawText(
        `Page ${n + 1} line ${line + 1}: Jane Doe, 12 Elm Street, account 4411-${n}-${line}`,
        {
          x: 48,
          y: 740 - line * 17,
          size: 11,
          font,
        },
      );
    }
  }
  return doc.save();
}

it('saves a 50-page blacked-out copy', async () => {
  const standardFontDataUrl =
    join(
      dirname(createRequire(import.meta.url).resolve('pdfjs-dist/package.json')),
      'standard_fonts',
    ) + '/';
  const bytes = await longPdf();
  const doc = (await getDocument({ data: bytes, isEvalSupported: false, standardFontDataUrl })
    .promise) as PDFDocumentProxy;
  const factory = doc.canvasFactory as {
    create(w: number, h: number): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D };
    destroy(c: unknown): void;
  };
  const surface: SurfaceFactory = (w, h) => {
    const made = factory.create(w, h);
    return { ...made, release: () => factory.destroy(made) };
  };
  const boxes: Box[] = Array.from({ length: PAGES }, (_, pageIndex) => ({
    pageIndex,
    x: 48,
    y: 48,
    width: 300,
    height: 16,
  }));
  const stages = new Map<SaveStage, number>();
  let peak = process.memoryUsage().rss;
  const started = performance.now();
  const copy = await buildRedactedPdf(pdfPageSource(doc, surface), boxes, {
    onProgress: () => {
      peak = Math.max(peak, process.memoryUsage().rss);
    },
    onStage: (stage, ms) => stages.set(stage, (stages.get(stage) ?? 0) + ms),
  });
  const seconds = (performance.now() - started) / 1000;
  peak = Math.max(peak, process.memoryUsage().rss);
  // The upload is named by the copy's SHA-256, computed next.
  const hashStarted = performance.now();
  await crypto.subtle.digest('SHA-256', new Uint8Array(copy.bytes));
  const hashSeconds = (performance.now() - hashStarted) / 1000;
  await doc.destroy();
  if (copy.redactedPages !== PAGES)
    throw new Error(`only ${copy.redactedPages} pages were blacked out`);
  console.log(`BENCH redaction.save-50-pages ${seconds.toFixed(1)} s <30`);
  console.log(`BENCH redaction.save-50-pages-peak-rss ${Math.round(peak / 1024 / 1024)} MB <1024`);
  // Where the time went, summed over the pages (no targets: these explain the total).
  for (const [stage, ms] of stages)
    console.log(`BENCH redaction.save-50-pages-${stage} ${(ms / 1000).toFixed(1)} s -`);
  console.log(`BENCH redaction.save-50-pages-sha256 ${hashSeconds.toFixed(2)} s -`);
  console.log(
    `BENCH redaction.save-50-pages-copy-size ${(copy.bytes.length / 1024 / 1024).toFixed(1)} MB -`,
  );
});
