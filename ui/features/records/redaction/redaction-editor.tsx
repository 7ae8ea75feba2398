/**
 * The blacking-out dialog for PDFs, pictures, e-mail and Office text: one
 * page shown at a time on the shared box surface, with page navigation,
 * zoom, undo and redo, a legal reason per box, and a save that rebuilds the
 * copy page by page. E-mail bodies and Office text are drawn as one tall
 * picture first, so the copy is a PNG without any of the original's text.
 */
import { useCallback, useEffect, useRef, useState } from 'react';
import type { PDFDocumentProxy } from 'pdfjs-dist';
import { BoxSurface } from './box-surface';
import { redactedCopyName } from './copy-name';
import {
  boxesOnPage,
  canRedo,
  canUndo,
  currentBoxes,
  emptyHistory,
  pushSnapshot,
  redo,
  undo,
  type EditHistory,
} from './edit-history';
import { burnIn, toRasterBox, type Box, type PagePicture, type PageSize } from './page-picture';
import { domSurface, pdfPageSource, PDF_RASTER_SCALE } from './pdf-page-source';
import { encodePng } from './png-encode';
import { buildRedactedPdf, type RedactedPdf } from './redacted-pdf';
import { workerDeflater } from './picture-deflate-worker';
import { buildDisposition } from './copy-disposition';
import {
  defaultRedactionOps,
  fetchRedactionSource,
  saveRedactedCopy,
  type RedactionOps,
} from './redaction-backend';
import { drawTextPage, layoutText, officeBlocksText, canvasMeasure } from './text-page';
import { friendlyError } from '../../../shared/data/errors';
import { HiddenInfoPanel } from '../metadata/hidden-info-panel';
import {
  defaultDecisions,
  readMetadataSurface,
  type Decisions,
} from '../metadata/metadata-surface';
import type { MetadataSurface } from '../metadata/metadata-types';
import { decodeEmail, splitEmail } from '../metadata/email-metadata';
import { extractOfficeText, type OfficeKind } from '../metadata/office-text';
import { withRendererInfo } from '../metadata/pdf-metadata';
import './redaction.css';

export interface ExemptionOption {
  id: string;
  citation: string;
  label: string;
}

export interface RedactionEditorProps {
  kind: 'pdf' | 'image' | 'email' | 'office';
  fileNodeId: string;
  fileName: string;
  exemptionOptions: readonly ExemptionOption[];
  onClose: () => void;
  onSaved: () => void;
  ops?: RedactionOps;
}

type Loaded =
  | { kind: 'pdf'; doc: PDFDocumentProxy; pages: PageSize[] }
  | { kind: 'image'; picture: PagePicture; pages: PageSize[] }
  | {
      kind: 'text';
      picture: PagePicture | null;
      pages: PageSize[];
      truncated: boolean;
      officeKind: OfficeKind;
    };

/** The e-mail body or Office text laid out and drawn as one page. */
function loadTextPage(kind: 'email' | 'office', bytes: Uint8Array): Loaded {
  let text: string;
  let officeKind: OfficeKind = 'unknown';
  if (kind === 'email') {
    text = splitEmail(decodeEmail(bytes)).body;
  } else {
    const office = extractOfficeText(bytes);
    officeKind = office.kind;
    if (office.kind === 'unknown' || office.blocks.every((b) => b.trim() === '')) {
      return { kind: 'text', picture: null, pages: [], truncated: false, officeKind };
    }
    text = officeBlocksText(office.blocks);
  }
  const layout = layoutText(text, canvasMeasure());
  const picture = drawTextPage(layout.lines);
  return {
    kind: 'text',
    picture,
    pages: [picture],
    truncated: kind === 'office' && layout.truncated,
    officeKind,
  };
}

const TITLES = {
  pdf: 'Black out',
  image: 'Black out picture',
  email: 'Black out email',
  office: 'Black out document',
} as const;

const ZOOMS = [0.5, 0.75, 1, 1.25, 1.5, 2];

async function loadImage(bytes: Uint8Array, contentType: string): Promise<PagePicture> {
  const bitmap = await createImageBitmap(new Blob([bytes.slice()], { type: contentType }));
  if (bitmap.width === 0 || bitmap.height === 0) throw new Error('image decoded to zero size');
  const surface = domSurface(bitmap.width, bitmap.height);
  try {
    surface.context.drawImage(bitmap, 0, 0);
    const rgba = new Uint8ClampedArray(
      surface.context.getImageData(0, 0, bitmap.width, bitmap.height).data,
    );
    const displayWidth = Math.min(bitmap.width, 1000);
    return {
      width: bitmap.width,
      height: bitmap.height,
      rgba,
      displayWidth,
      displayHeight: (bitmap.height * displayWidth) / bitmap.width,
      dpi: 72,
    };
  } finally {
    surface.release();
    bitmap.close();
  }
}

function redactionEntries(
  pages: readonly PageSize[],
  boxes: readonly Box[],
  options: readonly ExemptionOption[],
) {
  return boxes.flatMap((box) => {
    const page = pages[box.pageIndex];
    const rect = page ? toRasterBox(page, box) : null;
    if (!rect) return [];
    const option = options.find((o) => o.id === box.exemptionId);
    return [
      {
        pageIndex: box.pageIndex,
        ...rect,
        exemptionId: option?.id ?? null,
        citation: option?.citation ?? null,
      },
    ];
  });
}

export function RedactionEditor(props: RedactionEditorProps) {
  const { kind, fileNodeId, fileName, exemptionOptions, onClose, onSaved } = props;
  const [ops] = useState<RedactionOps>(() => props.ops ?? defaultRedactionOps());
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [phase, setPhase] = useState<'opening' | 'editing' | 'saving'>('opening');
  const [error, setError] = useState<string | null>(null);
  const [history, setHistory] = useState<EditHistory>(emptyHistory);
  const [selected, setSelected] = useState<number | null>(null);
  const [pageIndex, setPageIndex] = useState(0);
  const [zoom, setZoom] = useState(1);
  const [progress, setProgress] = useState<string | null>(null);
  const [surface, setSurface] = useState<MetadataSurface | null>(null);
  const [decisions, setDecisions] = useState<Decisions>({});
  const canvas = useRef<HTMLCanvasElement>(null);
  const boxes = currentBoxes(history);

  useEffect(() => {
    let cancelled = false;
    let doc: PDFDocumentProxy | null = null;
    (async () => {
      try {
        const source = await fetchRedactionSource(fileNodeId, ops);
        if (kind === 'pdf' || kind === 'image') {
          const found = await readMetadataSurface(source.bytes, kind, source.contentType);
          if (!cancelled) {
            setSurface(found);
            setDecisions(defaultDecisions(found));
          }
        }
        if (kind === 'email' || kind === 'office') {
          const text = loadTextPage(kind, source.bytes);
          if (!cancelled) setLoaded(text);
        } else if (kind === 'pdf') {
          const { openPdf } = await import('./pdf-renderer');
          doc = await openPdf(source.bytes);
          const { info, metadata } = await doc.getMetadata().catch(() => ({
            info: null,
            metadata: null,
          }));
          if (!cancelled) {
            setSurface((found) =>
              found ? withRendererInfo(found, info, metadata !== null) : found,
            );
          }
          const pages: PageSize[] = [];
          for (let n = 1; n <= doc.numPages; n += 1) {
            const page = await doc.getPage(n);
            const v = page.getViewport({ scale: 1 });
            pages.push({
              width: Math.ceil(v.width * PDF_RASTER_SCALE),
              height: Math.ceil(v.height * PDF_RASTER_SCALE),
              displayWidth: v.width,
              displayHeight: v.height,
            });
            page.cleanup();
          }
          if (!cancelled) setLoaded({ kind: 'pdf', doc, pages });
        } else {
          const picture = await loadImage(source.bytes, source.contentType);
          if (!cancelled) setLoaded({ kind: 'image', picture, pages: [picture] });
        }
        if (!cancelled) setPhase('editing');
      } catch (e) {
        if (!cancelled) {
          setError(friendlyError(e));
          setPhase('editing');
        }
      }
    })();
    return () => {
      cancelled = true;
      void doc?.destroy();
    };
  }, [fileNodeId, kind, ops]);

  const page = loaded?.pages[pageIndex] ?? null;

  // The page shown: rendered at the zoom it is shown at, one page at a time.
  useEffect(() => {
    const target = canvas.current;
    if (!loaded || !page || !target) return;
    const context = target.getContext('2d');
    if (!context) return;
    let cancelled = false;
    if (loaded.kind !== 'pdf') {
      if (!loaded.picture) return;
      target.width = loaded.picture.width;
      target.height = loaded.picture.height;
      context.putImageData(
        new ImageData(new Uint8ClampedArray(loaded.picture.rgba), loaded.picture.width),
        0,
        0,
      );
      return;
    }
    (async () => {
      const pdfPage = await loaded.doc.getPage(pageIndex + 1);
      if (cancelled) return;
      const viewport = pdfPage.getViewport({ scale: zoom * (window.devicePixelRatio || 1) });
      target.width = Math.ceil(viewport.width);
      target.height = Math.ceil(viewport.height);
      await pdfPage.render({ canvas: target, canvasContext: context, viewport, annotationMode: 0 })
        .promise;
      pdfPage.cleanup();
    })().catch(() => undefined);
    return () => {
      cancelled = true;
    };
  }, [loaded, page, pageIndex, zoom]);

  const removeSelected = useCallback(() => {
    if (selected === null) return;
    setHistory((h) =>
      pushSnapshot(
        h,
        currentBoxes(h).filter((_, i) => i !== selected),
      ),
    );
    setSelected(null);
  }, [selected]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const target = e.target as HTMLElement | null;
      const typing = target?.closest('input, textarea, select, [role="listbox"]') != null;
      const mod = e.ctrlKey || e.metaKey;
      if (mod && (e.key === 'z' || e.key === 'Z') && !e.shiftKey) {
        e.preventDefault();
        setHistory(undo);
        setSelected(null);
      } else if (mod && (((e.key === 'z' || e.key === 'Z') && e.shiftKey) || e.key === 'y')) {
        e.preventDefault();
        setHistory(redo);
        setSelected(null);
      } else if ((e.key === 'Delete' || e.key === 'Backspace') && !typing) {
        e.preventDefault();
        removeSelected();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [removeSelected]);

  const save = async () => {
    if (!loaded) return;
    setPhase('saving');
    setError(null);
    try {
      const kept = boxes.filter((b) => b.width > 0 && b.height > 0);
      const redactions = redactionEntries(loaded.pages, kept, exemptionOptions);
      let bytes: Uint8Array;
      let disposition: Record<string, unknown>;
      if (loaded.kind === 'pdf') {
        if (kept.length === 0) {
          throw new Error(
            'no redaction boxes drawn — draw at least one box (or clear the file as-is instead of redacting it)',
          );
        }
        if (loaded.pages.length === 0)
          throw new Error('cannot redact: the source rasterized to zero pages');
        // Pages are packed in a worker where there is one, so drawing and packing overlap.
        const packer = typeof Worker === 'function' ? workerDeflater() : null;
        let built: RedactedPdf;
        try {
          built = await buildRedactedPdf(pdfPageSource(loaded.doc, domSurface), kept, {
            onProgress: (done, total) => setProgress(`Page ${done} of ${total}`),
            ...(packer ? { deflate: packer.deflate } : {}),
          });
        } finally {
          packer?.close();
        }
        bytes = built.bytes;
        disposition = buildDisposition({
          kind: 'pdf',
          surface,
          decisions,
          redactedPages: built.redactedPages,
          redactedPixels: built.redactedPixels,
          redactions,
        });
      } else {
        const picture = loaded.picture;
        const rects = picture ? kept.flatMap((b) => toRasterBox(picture, b) ?? []) : [];
        if (!picture || rects.length === 0) {
          throw new Error(
            'no redaction boxes drawn — draw at least one box (a metadata-only strip is a distinct disposition, not a zero-box redaction)',
          );
        }
        const rgba = new Uint8ClampedArray(picture.rgba);
        const redactedPixels = burnIn(rgba, picture.width, picture.height, rects);
        bytes = encodePng(rgba, picture.width, picture.height);
        disposition = buildDisposition({
          kind,
          surface,
          decisions,
          ...(loaded.kind === 'text' ? { officeKind: loaded.officeKind } : {}),
          redactedPixels,
          redactions,
        });
      }
      setProgress('Uploading the copy…');
      await saveRedactedCopy(
        {
          originalId: fileNodeId,
          bytes,
          name: redactedCopyName(fileName, kind !== 'pdf'),
          contentType: kind === 'pdf' ? 'application/pdf' : 'image/png',
          disposition,
        },
        ops,
      );
      onSaved();
      onClose();
    } catch (e) {
      setError(friendlyError(e));
      setPhase('editing');
    } finally {
      setProgress(null);
    }
  };

  const title = `${TITLES[kind]} · ${fileName}`;
  const pageCount = loaded?.pages.length ?? 0;
  const selectedBox = selected === null ? null : (boxes[selected] ?? null);
  const unreasoned = exemptionOptions.length > 0 && boxes.some((b) => !b.exemptionId);
  const onPage = boxesOnPage(boxes, pageIndex);

  return (
    <div className="redaction-backdrop">
      <div
        className="redaction-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="redaction-title"
      >
        <header className="redaction-header">
          <h2 id="redaction-title">{title}</h2>
          <span
            className="pill pill-over"
            title={`The boxed parts are removed for good. The original is kept safe; only the copy can be released. Opening this view is recorded.${
              kind === 'email'
                ? " The email's from/to/date are handled separately."
                : kind === 'office'
                  ? ' The layout is not kept (use another program if you need it).'
                  : ''
            }`}
          >
            Permanently removed
          </span>
        </header>
        <p className="redaction-note">
          {kind === 'email'
            ? 'Drag to draw boxes over any text you want removed.'
            : 'Drag to draw boxes over anything you want removed.'}{' '}
          Click a box to select it — then resize it from its corners, give it a legal reason, or
          remove it. Undo and redo are always available.
        </p>
        {error && (
          <div className="banner banner-error" role="alert">
            <strong>Something went wrong</strong> {error}
          </div>
        )}
        {loaded?.kind === 'text' && loaded.truncated && (
          <div className="banner banner-warn" role="note">
            <strong>This document is very large</strong> Only the first part is shown here. If
            something further down needs blacking out, use another program instead.
          </div>
        )}
        {loaded?.kind === 'text' && !loaded.picture && (
          <div className="banner banner-warn" role="note">
            <strong>This document can&apos;t be shown here</strong> Cancel and use another program —
            download the original, black it out, then upload the result back.
          </div>
        )}
        {surface && (kind === 'image' || (kind === 'pdf' && surface.fields.length > 0)) && (
          <HiddenInfoPanel
            surface={surface}
            decisions={decisions}
            onChange={setDecisions}
            readOnly={phase !== 'editing'}
          />
        )}
        {phase === 'opening' && <p role="status">Opening the file…</p>}
        {loaded && page && (
          <>
            <div className="redaction-toolbar" role="toolbar" aria-label="Editing tools">
              <button
                type="button"
                className="btn btn-sm"
                title="Undo (Ctrl/Cmd+Z)"
                disabled={!canUndo(history)}
                onClick={() => {
                  setHistory(undo);
                  setSelected(null);
                }}
              >
                Undo
              </button>
              <button
                type="button"
                className="btn btn-sm"
                title="Redo (Ctrl/Cmd+Shift+Z)"
                disabled={!canRedo(history)}
                onClick={() => {
                  setHistory(redo);
                  setSelected(null);
                }}
              >
                Redo
              </button>
              <button
                type="button"
                className="btn btn-sm"
                aria-label="Zoom out"
                disabled={zoom <= ZOOMS[0]!}
                onClick={() => setZoom(ZOOMS[Math.max(0, ZOOMS.indexOf(zoom) - 1)]!)}
              >
                −
              </button>
              <span aria-live="polite">Zoom {Math.round(zoom * 100)}%</span>
              <button
                type="button"
                className="btn btn-sm"
                aria-label="Zoom in"
                disabled={zoom >= ZOOMS[ZOOMS.length - 1]!}
                onClick={() => setZoom(ZOOMS[Math.min(ZOOMS.length - 1, ZOOMS.indexOf(zoom) + 1)]!)}
              >
                +
              </button>
              <button
                type="button"
                className="btn btn-sm"
                disabled={pageIndex === 0}
                onClick={() => {
                  setPageIndex(pageIndex - 1);
                  setSelected(null);
                }}
              >
                Previous page
              </button>
              <span aria-live="polite">
                Page {pageIndex + 1} of {pageCount} · {onPage} {onPage === 1 ? 'box' : 'boxes'} on
                this page
              </span>
              <button
                type="button"
                className="btn btn-sm"
                disabled={pageIndex >= pageCount - 1}
                onClick={() => {
                  setPageIndex(pageIndex + 1);
                  setSelected(null);
                }}
              >
                Next page
              </button>
            </div>
            <div className="redaction-canvas-area">
              <BoxSurface
                pageIndex={pageIndex}
                page={page}
                zoom={zoom}
                history={history}
                onHistory={setHistory}
                selected={selected}
                onSelect={setSelected}
                markUnreasoned={exemptionOptions.length > 0}
              >
                <canvas
                  ref={canvas}
                  className="redaction-page"
                  aria-hidden="true"
                  style={{ width: page.displayWidth * zoom, height: page.displayHeight * zoom }}
                />
              </BoxSurface>
            </div>
            {selectedBox && selected !== null && (
              <section className="redaction-reason" aria-label="This box's legal reason">
                <h3>This box&apos;s legal reason</h3>
                {exemptionOptions.length === 0 ? (
                  <p>No reasons are available yet.</p>
                ) : (
                  <label>
                    Legal reason
                    <select
                      value={selectedBox.exemptionId ?? ''}
                      onChange={(e) => {
                        const value = e.target.value;
                        setHistory((h) =>
                          pushSnapshot(
                            h,
                            currentBoxes(h).map((b, i) => {
                              if (i !== selected) return b;
                              const { exemptionId: _drop, ...rest } = b;
                              void _drop;
                              return value ? { ...rest, exemptionId: value } : rest;
                            }),
                          ),
                        );
                      }}
                    >
                      <option value="">No reason yet</option>
                      {exemptionOptions.map((o) => (
                        <option key={o.id} value={o.id}>{`${o.citation} — ${o.label}`}</option>
                      ))}
                    </select>
                  </label>
                )}
                <button type="button" className="btn btn-sm" onClick={removeSelected}>
                  Remove this box
                </button>
              </section>
            )}
            {unreasoned && (
              <p className="redaction-warning">
                Some boxes have no legal reason yet. Click a box to add the §87(2) reason that
                justifies removing it — this is what the withholding notice and any appeal will
                cite.
              </p>
            )}
          </>
        )}
        <footer className="redaction-footer">
          <span>
            {boxes.length} {boxes.length === 1 ? 'area' : 'areas'} blacked out
          </span>
          {progress && <span role="status">{progress}</span>}
          <button type="button" className="btn" onClick={onClose} disabled={phase === 'saving'}>
            Cancel
          </button>
          <button
            type="button"
            className="btn btn-primary"
            disabled={phase !== 'editing' || !loaded || pageCount === 0 || boxes.length === 0}
            onClick={() => void save()}
          >
            {phase === 'saving' ? 'Saving…' : 'Save blacked-out copy'}
          </button>
        </footer>
      </div>
    </div>
  );
}
