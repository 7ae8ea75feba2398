/**
 * Hidden information of a Word, Excel or PowerPoint file: the core and
 * application properties, tracked changes still recorded in the document
 * and its comments. None of it is forced: these files are rebuilt from
 * their text, so the reviewer decides per item. Malformed input never
 * throws.
 */
import { cap, emptySurface, type MetadataSurface, type Risk } from './metadata-types';
import { elementText } from './pdf-metadata';
import { readZipTexts } from './zip-entries';
import { countOf } from '../../../domain/plural';

const CORE: readonly [string, string, Risk][] = [
  ['dc:creator', 'Creator', 'identity'],
  ['cp:lastModifiedBy', 'Last modified by', 'identity'],
  ['dc:title', 'Title', 'identity'],
  ['dc:subject', 'Subject', 'identity'],
  ['cp:keywords', 'Keywords', 'identity'],
  ['dc:description', 'Description', 'identity'],
  ['cp:category', 'Category', 'info'],
  ['dcterms:created', 'Created', 'info'],
  ['dcterms:modified', 'Modified', 'info'],
  ['cp:revision', 'Revision number', 'info'],
];
const APP: readonly [string, string, Risk][] = [
  ['Company', 'Company', 'identity'],
  ['Manager', 'Manager', 'identity'],
  ['Application', 'Application', 'info'],
  ['AppVersion', 'App version', 'info'],
  ['Template', 'Template', 'info'],
];
const WANTED = new Set([
  'docProps/core.xml',
  'docProps/app.xml',
  'word/document.xml',
  'word/comments.xml',
]);

/** How many start tags `<name` (followed by white space, ">" or "/") the text holds. */
export function countStartTags(xml: string, name: string): number {
  return xml.match(new RegExp(`<${name}[\\s>/]`, 'g'))?.length ?? 0;
}

export function readOfficeMetadata(bytes: Uint8Array): MetadataSurface {
  const surface = emptySurface('office');
  const parts = readZipTexts(bytes, (name) => WANTED.has(name));
  const properties = (xml: string | undefined, group: string, table: typeof CORE) => {
    if (xml === undefined) return;
    for (const [element, label, risk] of table) {
      const value = elementText(xml, element);
      if (!value) continue;
      surface.fields.push({
        id: `${group}:${element}`,
        group,
        label,
        value: cap(value, 300),
        risk,
        forcedStrip: false,
      });
    }
  };
  properties(parts.get('docProps/core.xml'), 'office-core', CORE);
  properties(parts.get('docProps/app.xml'), 'office-app', APP);

  const document = parts.get('word/document.xml');
  if (document !== undefined) {
    const insertions = countStartTags(document, 'w:ins');
    const deletions = countStartTags(document, 'w:del');
    if (insertions + deletions > 0) {
      surface.fields.push({
        id: 'office-tracked-change:revisions',
        group: 'office-tracked-change',
        label: 'Tracked changes',
        value: `${countOf(insertions, 'insertion', 'insertions')}, ${countOf(deletions, 'deletion', 'deletions')} still recorded in the file`,
        risk: 'hidden',
        forcedStrip: false,
      });
      surface.hasHidden = true;
    }
    if (countStartTags(document, 'w:commentReference') > 0) surface.hasHidden = true;
  }

  const comments = parts.get('word/comments.xml');
  if (comments !== undefined) {
    const count = countStartTags(comments, 'w:comment');
    if (count > 0) {
      const authors = [
        ...new Set(
          [...comments.matchAll(/<w:comment[\s][^>]*?w:author="([^"]*)"/g)]
            .map((m) => cap(m[1]!, 200))
            .filter((a) => a.length > 0),
        ),
      ];
      const by = authors.length > 0 ? ` by ${cap(authors.join(', '), 200)}` : '';
      surface.fields.push({
        id: 'office-comment:all',
        group: 'office-comment',
        label: 'Comments',
        value: `${countOf(count, 'comment', 'comments')}${by}`,
        risk: 'hidden',
        forcedStrip: false,
      });
      surface.hasHidden = true;
    }
  }
  return surface;
}
