/**
 * The blacked-out PDF: every page rebuilt as one picture with its boxes
 * painted black. Nothing of the source travels along: no text layer, no
 * fonts, no document properties or XMP (not even this writer's own name).
 * Pages go through one at a time (render, paint, deflate, add, let go); the
 * deflating of one page may overlap the drawing of the next, so memory stays
 * bounded by two page pictures however long the document is.
 */
import { PDFDocument } from 'pdf-lib';
import { deflateHere, type DeflatedPicture, type PictureDeflater } from './picture-deflate';
import { addPicturePage } from './picture-page';
import {
  burnIn,
  RedactionError,
  toRasterBox,
  type Box,
  type PagePicture,
  type Rect,
} from './page-picture';

/** Where the page pictures come from, one page at a time (0-based). */
export interface PageSource {
  pageCount: number;
  renderPage(index: number): Promise<PagePicture>;
}

export interface RedactedPdf {
  bytes: Uint8Array;
  redactedPixels: number;
  /** Pages that had at least one box. */
  redactedPages: number;
}

export type Progress = (done: number, total: number) => void;

/** The stages one page goes through, for profiling a save. */
export type SaveStage = 'render' | 'paint' | 'deflate' | 'write';
/** Called with each stage's time in milliseconds as it ends. */
export type StageTimer = (stage: SaveStage, milliseconds: number) => void;

export interface BuildOptions {
  onProgress?: Progress;
  onStage?: StageTimer;
  /** Where pages are deflated (a worker in the browser); on this thread by default. */
  deflate?: PictureDeflater;
}

async function timed<T>(
  onStage: StageTimer | undefined,
  stage: SaveStage,
  run: () => T | Promise<T>,
): Promise<T> {
  if (!onStage) return run();
  const started = performance.now();
  const result = await run();
  onStage(stage, performance.now() - started);
  return result;
}

/** The raster boxes of one page. */
export function rasterBoxesOf(page: PagePicture, boxes: readonly Box[], pageIndex: number): Rect[] {
  const out: Rect[] = [];
  for (const box of boxes) {
    if (box.pageIndex !== pageIndex) continue;
    const rect = toRasterBox(page, box);
    if (rect) out.push(rect);
  }
  return out;
}

export async function buildRedactedPdf(
  source: PageSource,
  boxes: readonly Box[],
  options: BuildOptions = {},
): Promise<RedactedPdf> {
  const { onProgress, onStage, deflate = deflateHere } = options;
  if (source.pageCount <= 0)
    throw new RedactionError('cannot build a redacted PDF with zero pages');
  const doc = await PDFDocument.create({ updateMetadata: false });
  let dpi = 0;
  let redactedPixels = 0;
  let redactedPages = 0;
  // The page being deflated while the next one is drawn.
  let pending: { index: number; picture: Promise<DeflatedPicture> } | null = null;
  const finish = async (page: NonNullable<typeof pending>): Promise<void> => {
    const picture = await page.picture;
    addPicturePage(doc, picture, (picture.width * 72) / dpi, (picture.height * 72) / dpi);
    onProgress?.(page.index + 1, source.pageCount);
  };
  for (let index = 0; index < source.pageCount; index += 1) {
    const picture = await timed(onStage, 'render', () => source.renderPage(index));
    if (index === 0) {
      dpi = picture.dpi ?? 150;
      if (!(Number.isFinite(dpi) && dpi > 0)) throw new RedactionError(`invalid dpi ${dpi}`);
    }
    const rects = rasterBoxesOf(picture, boxes, index);
    if (rects.length > 0) redactedPages += 1;
    redactedPixels += await timed(onStage, 'paint', () =>
      burnIn(picture.rgba, picture.width, picture.height, rects),
    );
    const { width, height } = picture;
    const deflated = timed(onStage, 'deflate', () => deflate(picture.rgba, width, height)).then(
      (packed) => {
        if (packed.width !== width || packed.height !== height)
          throw new RedactionError(`page ${index + 1} was deflated at the wrong size`);
        return packed;
      },
    );
    // Marked as handled now; a failure still surfaces where the page is added.
    deflated.catch(() => undefined);
    const next = { index, picture: deflated };
    if (pending) await finish(pending);
    pending = next;
  }
  if (pending) await finish(pending);
  // Plain objects only: compressed object streams would hide objects from the server's check.
  const bytes = await timed(onStage, 'write', () => doc.save({ useObjectStreams: false }));
  return { bytes, redactedPixels, redactedPages };
}
