/**
 * A PDF review copy drawn page by page with pdf.js inside the preview. A sandboxed frame cannot
 * host a browser's own PDF viewer and the desktop web view has none, so the copy is drawn here.
 * The renderer loads on first use; pages appear one after another while the rest are drawn.
 * One instance shows one address: give it a `key` of the address to show another.
 */
import { useEffect, useRef, useState } from 'react';
import type { PDFDocumentProxy } from 'pdfjs-dist';

/** More pages than this are left to the downloaded review copy. */
export const MAX_PREVIEW_PAGES = 50;
const PREVIEW_SCALE = 1.25;

type Loaded = { state: 'loading' } | { state: 'open'; doc: PDFDocumentProxy } | { state: 'failed' };

async function drawPage(doc: PDFDocumentProxy, index: number, canvas: HTMLCanvasElement) {
  const page = await doc.getPage(index + 1);
  try {
    const viewport = page.getViewport({ scale: PREVIEW_SCALE });
    canvas.width = Math.ceil(viewport.width);
    canvas.height = Math.ceil(viewport.height);
    const context = canvas.getContext('2d');
    if (!context) throw new Error('no drawing surface');
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    await page.render({ canvas, canvasContext: context, viewport, annotationMode: 0 }).promise;
  } finally {
    page.cleanup();
  }
}

export function PdfPreview({ url, name }: { url: string; name: string }) {
  const [loaded, setLoaded] = useState<Loaded>({ state: 'loading' });
  const [drawn, setDrawn] = useState(0);
  const canvases = useRef<(HTMLCanvasElement | null)[]>([]);

  useEffect(() => {
    let live = true;
    let opened: PDFDocumentProxy | null = null;
    (async () => {
      const response = await fetch(url);
      if (!response.ok) throw new Error(`preview download failed (${response.status})`);
      const bytes = new Uint8Array(await response.arrayBuffer());
      const { openPdf } = await import('./redaction/pdf-renderer');
      opened = await openPdf(bytes);
      if (live) setLoaded({ state: 'open', doc: opened });
      else void opened.destroy();
    })().catch(() => {
      if (live) setLoaded({ state: 'failed' });
    });
    return () => {
      live = false;
      void opened?.destroy();
    };
  }, [url]);

  // Effects run after the commit, so every page's canvas is in place before drawing starts.
  const doc = loaded.state === 'open' ? loaded.doc : null;
  useEffect(() => {
    if (!doc) return;
    let live = true;
    (async () => {
      for (let i = 0; i < Math.min(doc.numPages, MAX_PREVIEW_PAGES) && live; i += 1) {
        const canvas = canvases.current[i];
        if (!canvas) throw new Error('page surface missing');
        await drawPage(doc, i, canvas);
        if (live) setDrawn(i + 1);
      }
    })().catch(() => {
      if (live) setLoaded({ state: 'failed' });
    });
    return () => {
      live = false;
    };
  }, [doc]);

  if (loaded.state === 'loading') return <p role="status">Opening preview…</p>;
  if (loaded.state === 'failed')
    return (
      <p role="alert">
        This copy can&apos;t be shown here. Use &quot;Download review copy&quot; to open it.
      </p>
    );
  const total = loaded.doc.numPages;
  const shown = Math.min(total, MAX_PREVIEW_PAGES);
  return (
    <div
      role="region"
      className="rv-preview-frame rv-preview-pages"
      tabIndex={0}
      aria-label={`Preview of ${name}`}
    >
      <p role="status" className="rv-note">
        {drawn < shown
          ? `Drawing page ${drawn + 1} of ${shown}…`
          : shown < total
            ? `Showing the first ${shown} of ${total} pages. Download the review copy to see them all.`
            : `${total} ${total === 1 ? 'page' : 'pages'}`}
      </p>
      {Array.from({ length: shown }, (_, i) => (
        <canvas
          key={i}
          ref={(el) => {
            canvases.current[i] = el;
          }}
          role="img"
          aria-label={`Page ${i + 1} of ${total}`}
          className="rv-preview-page"
        />
      ))}
    </div>
  );
}
