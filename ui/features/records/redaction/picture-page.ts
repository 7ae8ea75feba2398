/**
 * A page of the blacked-out PDF: one picture drawn over the whole page. The
 * deflated pixels go straight into the image stream: no picture file is
 * encoded and decoded again on the way, which is where a long document's save
 * used to spend its time. Nothing but the pixels and their size goes in.
 */
import {
  degrees,
  drawImage,
  PDFDict,
  PDFName,
  type PDFDocument,
  type PDFPage,
  type PDFRef,
} from 'pdf-lib';
import type { DeflatedPicture } from './picture-deflate';

/** Registers the picture as an image object of the document. */
export function embedPicture(doc: PDFDocument, picture: DeflatedPicture): PDFRef {
  const stream = doc.context.stream(picture.data, {
    Type: 'XObject',
    Subtype: 'Image',
    Width: picture.width,
    Height: picture.height,
    ColorSpace: picture.colorSpace,
    BitsPerComponent: 8,
    Filter: 'FlateDecode',
  });
  return doc.context.register(stream);
}

/**
 * Adds a page of the given size in points with the picture drawn over all of
 * it, and nothing else: pdf-lib's empty font, graphics-state and annotation
 * entries are removed, as the server's check refuses any.
 */
export function addPicturePage(
  doc: PDFDocument,
  picture: DeflatedPicture,
  width: number,
  height: number,
): PDFPage {
  const image = embedPicture(doc, picture);
  const page = doc.addPage([width, height]);
  const name = page.node.newXObject('Image', image);
  page.pushOperators(
    ...drawImage(name, {
      x: 0,
      y: 0,
      width,
      height,
      rotate: degrees(0),
      xSkew: degrees(0),
      ySkew: degrees(0),
    }),
  );
  page.node.delete(PDFName.of('Annots'));
  const resources = page.node.lookupMaybe(PDFName.of('Resources'), PDFDict);
  resources?.delete(PDFName.of('Font'));
  resources?.delete(PDFName.of('ExtGState'));
  return page;
}
