/**
 * The PDF renderer, loaded only when a PDF is dropped (see pdf-text.ts). It
 * parses in its own worker; evaluating strings as code and XFA forms stay
 * off, and no page script ever runs (only text content is read, never an
 * annotation or form layer).
 */
import { getDocument, GlobalWorkerOptions } from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

GlobalWorkerOptions.workerSrc = workerUrl;

/** The text items of every page, in page order. */
export async function extractPdfPages(bytes: ArrayBuffer): Promise<string[][]> {
  const task = getDocument({
    data: new Uint8Array(bytes),
    isEvalSupported: false,
    enableXfa: false,
    disableFontFace: true,
    useSystemFonts: false,
    stopAtErrors: false,
  });
  const doc = await task.promise;
  try {
    const pages: string[][] = [];
    for (let n = 1; n <= doc.numPages; n += 1) {
      const page = await doc.getPage(n);
      const content = await page.getTextContent();
      pages.push(content.items.map((item) => ('str' in item ? item.str : '')));
      page.cleanup();
    }
    return pages;
  } finally {
    await task.destroy();
  }
}
