/**
 * The blacked-out PDF: every page rebuilt as one picture with its boxes
 * painted black. Nothing of the source travels along: no text layer, no
 * fonts, no document properties or XMP (not even this writer's own name).
 * Pages go through one at a time (render, paint, encode, embed, let go), so
 * memory stays bounded by one page picture however long the document is.
 */
import { PDFDict, PDFDocument, PDFName, type PDFPage } from 'pdf-lib';
import {
  burnIn,
  RedactionError,
  toRasterBox,
  type Box,
  type PagePicture,
  type Rect,
} from './page-picture';
import { encodePng } from './png-encode';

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
export type SaveStage = 'render' | 'paint' | 'encode' | 'embed' | 'write';
/** Called with each stage's time in milliseconds as it ends. */
export type StageTimer = (stage: SaveStage, milliseconds: number) => void;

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

/**
 * pdf-lib gives every page empty font, graphics-state and annotation entries;
 * a picture-only page has no use for them and the server's check refuses any.
 */
function dropEmptyEntries(page: PDFPage): void {
  page.node.delete(PDFName.of('Annots'));
  const resources = page.node.lookupMaybe(PDFName.of('Resources'), PDFDict);
  resources?.delete(PDFName.of('Font'));
  resources?.delete(PDFName.of('ExtGState'));
}

export async function buildRedactedPdf(
  source: PageSource,
  boxes: readonly Box[],
  onProgress?: Progress,
  onStage?: StageTimer,
): Promise<RedactedPdf> {
  if (source.pageCount <= 0)
    throw new RedactionError('cannot build a redacted PDF with zero pages');
  const doc = await PDFDocument.create({ updateMetadata: false });
  let dpi = 0;
  let redactedPixels = 0;
  let redactedPages = 0;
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
    const png = await timed(onStage, 'encode', () =>
      encodePng(picture.rgba, picture.width, picture.height),
    );
    const image = await timed(onStage, 'embed', async () => {
      const embedded = await doc.embedPng(png);
      // Embed now rather than at save, so this page's pixels can be let go.
      await embedded.embed();
      return embedded;
    });
    const width = (picture.width * 72) / dpi;
    const height = (picture.height * 72) / dpi;
    const page = doc.addPage([width, height]);
    page.drawImage(image, { x: 0, y: 0, width, height });
    dropEmptyEntries(page);
    onProgress?.(index + 1, source.pageCount);
  }
  // Plain objects only: compressed object streams would hide objects from the server's check.
  const bytes = await timed(onStage, 'write', () => doc.save({ useObjectStreams: false }));
  return { bytes, redactedPixels, redactedPages };
}
