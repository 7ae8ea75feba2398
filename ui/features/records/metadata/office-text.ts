/**
 * The visible text of a Word, Excel or PowerPoint file, as blocks for the
 * Office black-out editor. Deleted text of tracked changes is left out;
 * headers, footers, notes, comments and charts are included because they
 * are released with the document's text. Malformed input yields no blocks.
 */
import { readZipTexts } from './zip-entries';

export type OfficeKind = 'docx' | 'xlsx' | 'pptx' | 'unknown';

export interface OfficeText {
  kind: OfficeKind;
  blocks: string[];
}

const WANTED = [
  /^word\/document\.xml$/,
  /^word\/(header|footer)\d*\.xml$/,
  /^word\/(footnotes|endnotes)\.xml$/,
  /^xl\/sharedStrings\.xml$/,
  /^xl\/worksheets\/sheet\d*\.xml$/,
  /^xl\/comments\d*\.xml$/,
  /^xl\/threadedComments\/threadedComment\d*\.xml$/,
  /^xl\/charts\/chart\d*\.xml$/,
  /^ppt\/slides\/slide\d*\.xml$/,
  /^ppt\/notesSlides\/notesSlide\d*\.xml$/,
];

function decodeEntities(text: string): string {
  return text
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&amp;/g, '&');
}

function escapeName(name: string): string {
  return name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** Each non-self-closing `name` element: its attributes text and its content. */
export function elements(xml: string, name: string): { attrs: string; content: string }[] {
  const n = escapeName(name);
  const out: { attrs: string; content: string }[] = [];
  const open = new RegExp(`<${n}([\\s>/])`, 'g');
  for (let m = open.exec(xml); m; m = open.exec(xml)) {
    const tagEnd = xml.indexOf('>', m.index);
    if (tagEnd < 0) break;
    if (xml[tagEnd - 1] === '/') continue;
    const close = xml.indexOf(`</${name}>`, tagEnd);
    if (close < 0) break;
    out.push({
      attrs: xml.slice(m.index + name.length + 1, tagEnd),
      content: xml.slice(tagEnd + 1, close),
    });
    open.lastIndex = close;
  }
  return out;
}

function texts(xml: string, name: string): string {
  return elements(xml, name)
    .map((e) => decodeEntities(e.content))
    .join('');
}

function collapse(text: string): string {
  return text.replace(/\s+/g, ' ').trim();
}

function attribute(attrs: string, name: string): string {
  const m = new RegExp(`(?:^|\\s)${escapeName(name)}="([^"]*)"`).exec(attrs);
  return m ? decodeEntities(m[1]!) : '';
}

function numbered(names: string[], pattern: RegExp): string[] {
  const number = (name: string) => Number(/(\d*)\.xml$/.exec(name)?.[1] || 0);
  return names.filter((n) => pattern.test(n)).sort((a, b) => number(a) - number(b));
}

function wordParagraphs(xml: string): string[] {
  const withoutDeletions = xml.replace(/<w:del[\s>][\s\S]*?<\/w:del>/g, '');
  return elements(withoutDeletions, 'w:p').map((p) => collapse(texts(p.content, 'w:t')));
}

function docxBlocks(parts: Map<string, string>, names: string[]): string[] {
  const blocks = wordParagraphs(parts.get('word/document.xml') ?? '');
  const extra = names
    .filter((n) => /^word\/(header\d*|footer\d*|footnotes|endnotes)\.xml$/.test(n))
    .sort();
  for (const name of extra) blocks.push(...wordParagraphs(parts.get(name) ?? ''));
  return blocks;
}

function xlsxBlocks(parts: Map<string, string>, names: string[]): string[] {
  const shared = elements(parts.get('xl/sharedStrings.xml') ?? '', 'si').map((si) =>
    texts(si.content, 't'),
  );
  const blocks: string[] = [];
  for (const sheet of numbered(names, /^xl\/worksheets\/sheet\d*\.xml$/)) {
    for (const row of elements(parts.get(sheet) ?? '', 'row')) {
      const cells = elements(row.content, 'c').map((c) => {
        const type = attribute(c.attrs, 't');
        const first = elements(c.content, 'v')[0]?.content ?? '';
        if (type === 'inlineStr') return texts(c.content, 't');
        if (type === 's') {
          const index = /^\d+$/.test(first.trim()) ? Number(first.trim()) : -1;
          return shared[index] ?? '';
        }
        return decodeEntities(first);
      });
      blocks.push(cells.join('\t').replace(/[\t ]+$/, ''));
    }
  }
  for (const name of numbered(names, /^xl\/comments\d*\.xml$/)) {
    for (const comment of elements(parts.get(name) ?? '', 'comment')) {
      const text = texts(comment.content, 't').trim();
      if (text) blocks.push(`[Cell comment ${attribute(comment.attrs, 'ref')}]\n${text}`);
    }
  }
  for (const name of numbered(names, /^xl\/threadedComments\/threadedComment\d*\.xml$/)) {
    for (const comment of elements(parts.get(name) ?? '', 'threadedComment')) {
      const text = collapse(
        elements(comment.content, 'text')
          .map((e) => decodeEntities(e.content))
          .join(' '),
      );
      blocks.push(`[Threaded comment ${attribute(comment.attrs, 'ref')}]\n${text}`);
    }
  }
  for (const name of numbered(names, /^xl\/charts\/chart\d*\.xml$/)) {
    const xml = parts.get(name) ?? '';
    const values = [
      ...new Set(
        [...elements(xml, 'a:t'), ...elements(xml, 'c:v')]
          .map((e) => collapse(decodeEntities(e.content)))
          .filter((t) => t.length > 0),
      ),
    ];
    blocks.push(`[Chart]\n${values.join('\n')}`);
  }
  return blocks;
}

function slideText(xml: string): string {
  return elements(xml, 'a:p')
    .map((p) => collapse(texts(p.content, 'a:t')))
    .join('\n');
}

function pptxBlocks(parts: Map<string, string>, names: string[]): string[] {
  const blocks = numbered(names, /^ppt\/slides\/slide\d*\.xml$/).map((n) =>
    slideText(parts.get(n) ?? ''),
  );
  for (const name of numbered(names, /^ppt\/notesSlides\/notesSlide\d*\.xml$/)) {
    const text = slideText(parts.get(name) ?? '').trim();
    const slide = /(\d*)\.xml$/.exec(name)?.[1] ?? '';
    if (text) blocks.push(`[Speaker notes — slide ${slide}]\n${text}`);
  }
  return blocks;
}

export function extractOfficeText(bytes: Uint8Array): OfficeText {
  try {
    const parts = readZipTexts(bytes, (name) => WANTED.some((p) => p.test(name)));
    const names = [...parts.keys()];
    if (parts.has('word/document.xml')) return { kind: 'docx', blocks: docxBlocks(parts, names) };
    if (names.some((n) => /^xl\/worksheets\/sheet\d*\.xml$/.test(n)))
      return { kind: 'xlsx', blocks: xlsxBlocks(parts, names) };
    if (names.some((n) => /^ppt\/slides\/slide\d*\.xml$/.test(n)))
      return { kind: 'pptx', blocks: pptxBlocks(parts, names) };
  } catch {
    // Falls through to an empty result.
  }
  return { kind: 'unknown', blocks: [] };
}
