/**
 * Lays the court record packet out on US Letter pages with the standard
 * Helvetica faces: 72-point margins, wrapped text, headings with a rule, and
 * a new page whenever the next line would cross the bottom margin.
 */
import { PDFDocument, StandardFonts, rgb, type PDFFont, type PDFPage } from 'pdf-lib';
import type { PacketBlock } from '../../domain/reports/court-packet';

const PAGE_WIDTH = 612;
const PAGE_HEIGHT = 792;
const MARGIN = 72;
const TEXT_WIDTH = PAGE_WIDTH - 2 * MARGIN;
const LEADING = 1.4;
const SIZE = { title: 16, heading: 12, body: 10, small: 9 } as const;
const INK = rgb(0.07, 0.09, 0.15);
const MUTED = rgb(0.38, 0.4, 0.45);
const RULE = rgb(0.62, 0.46, 0.16);

/**
 * The standard faces only draw the Windows Latin 1 characters; anything else
 * (another script, an emoji, a control character other than a line break)
 * prints as "?" rather than
 * failing the whole packet.
 */
function printable(font: PDFFont): (text: string) => string {
  const known = new Set(font.getCharacterSet());
  return (text) => {
    let out = '';
    for (const ch of text.replace(/\t/g, '    ')) {
      const code = ch.codePointAt(0) ?? 0;
      // Line breaks stay: the writer splits paragraphs at them.
      out += ch === '\n' || ch === '\r' || (known.has(code) && code >= 0x20) ? ch : '?';
    }
    return out;
  };
}

class PacketWriter {
  private page!: PDFPage;
  private y = 0;

  constructor(
    private readonly doc: PDFDocument,
    private readonly regular: PDFFont,
    private readonly bold: PDFFont,
    private readonly clean: (text: string) => string,
  ) {
    this.newPage();
  }

  private newPage(): void {
    this.page = this.doc.addPage([PAGE_WIDTH, PAGE_HEIGHT]);
    this.y = PAGE_HEIGHT - MARGIN;
  }

  /** Room for one line of `size`, with its leading; a new page when it would not fit. */
  private place(size: number): number {
    if (this.y - size * LEADING < MARGIN) this.newPage();
    const baseline = this.y - size;
    this.y -= size * LEADING;
    return baseline;
  }

  space(points: number): void {
    this.y -= points;
  }

  /** Words that fit `width`; a word wider than a line is broken by characters. */
  wrap(text: string, font: PDFFont, size: number, width: number): string[] {
    const lines: string[] = [];
    for (const paragraph of text.split(/\r\n|\r|\n/)) {
      // Leading spaces indent the first line, as written.
      let current = /^ */.exec(paragraph)?.[0] ?? '';
      let started = false;
      for (const word of paragraph.split(/ +/)) {
        if (word === '') continue;
        const candidate = started ? `${current} ${word}` : `${current}${word}`;
        started = true;
        if (font.widthOfTextAtSize(candidate, size) <= width) {
          current = candidate;
          continue;
        }
        if (current) lines.push(current);
        current = '';
        let rest = word;
        while (font.widthOfTextAtSize(rest, size) > width) {
          let cut = 1;
          while (cut < rest.length && font.widthOfTextAtSize(rest.slice(0, cut + 1), size) <= width)
            cut += 1;
          lines.push(rest.slice(0, cut));
          rest = rest.slice(cut);
        }
        current = rest;
      }
      // A blank line in the text stays a blank line.
      lines.push(current);
    }
    return lines;
  }

  text(raw: string, font: PDFFont, size: number, color = INK, indent = 0): void {
    const width = TEXT_WIDTH - indent;
    for (const line of this.wrap(this.clean(raw), font, size, width)) {
      const baseline = this.place(size);
      if (line) this.page.drawText(line, { x: MARGIN + indent, y: baseline, size, font, color });
    }
  }

  heading(raw: string): void {
    const size = SIZE.heading;
    this.y -= 12;
    if (this.y - 3 * size * LEADING < MARGIN) this.newPage();
    const baseline = this.place(size);
    this.page.drawText(this.clean(raw), {
      x: MARGIN,
      y: baseline,
      size,
      font: this.bold,
      color: INK,
    });
    const ruleY = baseline - 4;
    this.page.drawLine({
      start: { x: MARGIN, y: ruleY },
      end: { x: MARGIN + TEXT_WIDTH, y: ruleY },
      thickness: 0.75,
      color: RULE,
    });
    this.y = ruleY - 10;
  }

  labelled(label: string, value: string, indent: number): void {
    const size = SIZE.body;
    const head = this.clean(`${label}: `);
    const headWidth = this.bold.widthOfTextAtSize(head, size);
    // A very long label leaves too little room beside it: the value then goes under it.
    const beside = headWidth <= (TEXT_WIDTH - indent) / 2;
    const valueX = indent + (beside ? headWidth : 0);
    const lines = this.wrap(this.clean(value), this.regular, size, TEXT_WIDTH - valueX);
    const baseline = this.place(size);
    this.page.drawText(head, {
      x: MARGIN + indent,
      y: baseline,
      size,
      font: this.bold,
      color: INK,
    });
    const [first = '', ...rest] = beside ? lines : ['', ...lines];
    if (first) {
      this.page.drawText(first, {
        x: MARGIN + valueX,
        y: baseline,
        size,
        font: this.regular,
        color: INK,
      });
    }
    for (const line of rest) {
      const next = this.place(size);
      if (line)
        this.page.drawText(line, {
          x: MARGIN + valueX,
          y: next,
          size,
          font: this.regular,
          color: INK,
        });
    }
  }

  block(b: PacketBlock): void {
    switch (b.kind) {
      case 'agency':
        return this.text(b.text, this.bold, SIZE.heading);
      case 'address':
        return this.text(b.text, this.regular, SIZE.small, MUTED);
      case 'space':
        return this.space(b.points);
      case 'title':
        return this.text(b.text, this.bold, SIZE.title);
      case 'heading':
        return this.heading(b.text);
      case 'labelled':
        return this.labelled(b.label, b.value, b.indent);
      case 'text': {
        const font = b.style === 'bold' ? this.bold : this.regular;
        const size = b.style === 'small' ? SIZE.small : SIZE.body;
        return this.text(b.text, font, size, b.style === 'muted' ? MUTED : INK, b.indent);
      }
    }
  }
}

/** The packet as PDF bytes. */
export async function writeCourtPacketPdf(
  blocks: readonly PacketBlock[],
  title: string,
  now: Date = new Date(),
): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  doc.setTitle(title);
  doc.setProducer('Tavrimo');
  doc.setCreator('Tavrimo');
  doc.setCreationDate(now);
  doc.setModificationDate(now);
  const regular = await doc.embedFont(StandardFonts.Helvetica);
  const bold = await doc.embedFont(StandardFonts.HelveticaBold);
  const writer = new PacketWriter(doc, regular, bold, printable(regular));
  for (const b of blocks) writer.block(b);
  return doc.save();
}
