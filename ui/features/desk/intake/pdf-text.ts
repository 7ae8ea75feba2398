/**
 * A PDF's text layer as request text. The renderer is a large module, so it
 * is fetched on first use and kept out of the start-up bundle.
 */
import { pdfPagesText } from './dropped-file';

/** The text of a PDF; any failure (unreadable file, renderer not loading) gives empty text. */
export async function readPdfText(bytes: ArrayBuffer): Promise<string> {
  try {
    const { extractPdfPages } = await import('./pdf-engine');
    return pdfPagesText(await extractPdfPages(bytes));
  } catch (error) {
    console.warn('[intake] PDF text could not be read', error);
    return '';
  }
}
