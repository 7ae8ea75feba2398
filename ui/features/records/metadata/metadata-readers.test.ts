import { describe, expect, it } from 'vitest';
import { zipSync, strToU8 } from 'fflate';
import { readPdfMetadata } from './pdf-metadata';
import { readOfficeMetadata } from './office-metadata';
import { extractOfficeText } from './office-text';
import { readEmailMetadata, splitEmail } from './email-metadata';
import {
  buildManifest,
  defaultDecisions,
  detectKind,
  readMetadataSurface,
} from './metadata-surface';

const bytes = (text: string) => new Uint8Array([...text].map((c) => c.charCodeAt(0) & 0xff));

function docx(parts: Record<string, string>, level: 0 | 6 = 6): Uint8Array {
  return zipSync(Object.fromEntries(Object.entries(parts).map(([k, v]) => [k, strToU8(v)])), {
    level,
  });
}

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';

describe('PDF document properties', () => {
  it.each([
    [
      'a literal string with nested parentheses and escapes',
      '/Author (Jane (J.) Doe\\)\\n)',
      'Jane (J.) Doe)',
    ],
    ['a UTF-16 hex string', '/Title <FEFF00480069>', 'Hi'],
    ['a hex string with white space', '/Subject <48 65 6C6C6F>', 'Hello'],
    ['an octal escape left as written', '/Keywords (a\\101b)', 'a101b'],
  ])('reads %s', (_what, dict, value) => {
    const surface = readPdfMetadata(bytes(`%PDF-1.4\n1 0 obj << ${dict} >> endobj`));
    expect(surface.fields).toHaveLength(1);
    expect(surface.fields[0]!.value).toBe(value);
    expect(surface.fields[0]!.risk).toBe('identity');
    expect(surface.fields[0]!.forcedStrip).toBe(true);
  });

  it('skips dictionaries and empty values, marks dates as info, and finds XMP', () => {
    const pdf = bytes(
      '%PDF-1.4\n<< /Author <<>> /Author ( ) /Producer (Writer 9) /ModDate (D:2024) >>\n' +
        '<?xpacket begin?><x:xmpmeta><dc:creator><rdf:Seq><rdf:li>Pat Smith</rdf:li></rdf:Seq></dc:creator></x:xmpmeta>',
    );
    const surface = readPdfMetadata(pdf);
    expect(surface.fields.map((f) => [f.id, f.value, f.risk])).toEqual([
      ['pdf-docinfo:Producer', 'Writer 9', 'info'],
      ['pdf-docinfo:ModDate', 'D:2024', 'info'],
      ['pdf-xmp:packet', undefined, 'identity'],
      ['pdf-xmp:creator', 'Pat Smith', 'identity'],
    ]);
    expect([surface.hasGps, surface.hasHidden]).toEqual([false, true]);
  });
});

describe('Office properties, tracked changes and comments', () => {
  const core =
    '<cp:coreProperties><dc:creator>Pat Smith</dc:creator><cp:lastModifiedBy> </cp:lastModifiedBy>' +
    '<dcterms:created xsi:type="x">2024-01-02</dcterms:created></cp:coreProperties>';
  const app =
    '<Properties><Company>Town of Elm</Company><Application>Writer</Application></Properties>';
  const document =
    `<w:document ${W}><w:body><w:p><w:ins w:id="1"><w:r><w:t>added</w:t></w:r></w:ins>` +
    '<w:ins w:id="2"/><w:del w:id="3"><w:r><w:delText>gone</w:delText></w:r></w:del>' +
    '<w:commentReference w:id="0"/><w:insideH/></w:p></w:body></w:document>';
  const comments =
    '<w:comments><w:comment w:id="0" w:author="Lee"><w:p/></w:comment>' +
    '<w:comment w:id="1" w:author="Lee"/><w:comment w:id="2" w:author="Kim"></w:comment></w:comments>';

  it('lists each property, the revisions and the comments, none of them forced', () => {
    for (const level of [0, 6] as const) {
      const surface = readOfficeMetadata(
        docx(
          {
            'docProps/core.xml': core,
            'docProps/app.xml': app,
            'word/document.xml': document,
            'word/comments.xml': comments,
          },
          level,
        ),
      );
      expect(surface.fields.map((f) => [f.id, f.value, f.risk])).toEqual([
        ['office-core:dc:creator', 'Pat Smith', 'identity'],
        ['office-core:dcterms:created', '2024-01-02', 'info'],
        ['office-app:Company', 'Town of Elm', 'identity'],
        ['office-app:Application', 'Writer', 'info'],
        [
          'office-tracked-change:revisions',
          '2 insertions, 1 deletion still recorded in the file',
          'hidden',
        ],
        ['office-comment:all', '3 comments by Lee, Kim', 'hidden'],
      ]);
      expect(surface.fields.some((f) => f.forcedStrip)).toBe(false);
      expect(surface.hasHidden).toBe(true);
    }
  });

  it('counts a comment reference alone as hidden content', () => {
    const surface = readOfficeMetadata(
      docx({ 'word/document.xml': `<w:document><w:commentReference w:id="1"/></w:document>` }),
    );
    expect([surface.fields, surface.hasHidden]).toEqual([[], true]);
  });
});

describe('the ZIP directory search', () => {
  const body = `<w:document ${W}><w:body><w:p><w:r><w:t>Kept</w:t></w:r></w:p></w:body></w:document>`;
  /** The archive with `tail` bytes after its end record, as a longest comment would sit. */
  const withTail = (tail: number) => {
    const zip = docx({ 'word/document.xml': body });
    const out = new Uint8Array(zip.length + tail);
    out.set(zip);
    // The end record's comment length names the tail, as a real comment would.
    const end = zip.length - 22;
    out[end + 20] = Math.min(tail, 0xffff) & 0xff;
    out[end + 21] = (Math.min(tail, 0xffff) >> 8) & 0xff;
    return out;
  };
  it.each([
    ['no comment', 0, ['Kept']],
    ['the longest comment a ZIP allows', 65_535, ['Kept']],
    ['an end record further back than any comment allows', 65_537, []],
  ])('%s', (_name, tail, blocks) => {
    expect(extractOfficeText(withTail(tail)).blocks).toEqual(blocks);
  });
});

describe('Office text', () => {
  it('keeps inserted text, drops deleted text, then adds headers and footnotes', () => {
    const text = extractOfficeText(
      docx({
        'word/document.xml':
          `<w:document ${W}><w:body><w:p><w:r><w:t>Jane </w:t></w:r><w:ins><w:r><w:t xml:space="preserve">Doe  &amp; Co</w:t></w:r></w:ins>` +
          '<w:del><w:r><w:t>secret</w:t></w:r></w:del></w:p><w:p/><w:p><w:r><w:t>End</w:t></w:r></w:p></w:body></w:document>',
        'word/header1.xml': '<w:hdr><w:p><w:r><w:t>Header</w:t></w:r></w:p></w:hdr>',
        'word/footnotes.xml': '<w:footnotes><w:p><w:r><w:t>Note</w:t></w:r></w:p></w:footnotes>',
      }),
    );
    expect(text).toEqual({ kind: 'docx', blocks: ['Jane Doe & Co', 'End', 'Note', 'Header'] });
  });

  it('reads workbook rows, comments and charts', () => {
    const text = extractOfficeText(
      docx({
        'xl/sharedStrings.xml':
          '<sst><si><t>Name</t></si><si><r><t>Ja</t></r><r><t>ne</t></r></si></sst>',
        'xl/worksheets/sheet10.xml': '<row><c t="s"><v>0</v></c></row>',
        'xl/worksheets/sheet2.xml':
          '<sheetData><row r="1"><c r="A1" t="s"><v>1</v></c><c t="inlineStr"><is><t>x</t></is></c><c><v>42</v></c><c t="s"><v>9</v></c></row></sheetData>',
        'xl/comments1.xml':
          '<comments><comment ref="B2"><text><t> see me </t></text></comment></comments>',
        'xl/charts/chart1.xml': '<c:chart><a:t>Budget</a:t><c:v>10</c:v><c:v>10</c:v></c:chart>',
      }),
    );
    expect(text).toEqual({
      kind: 'xlsx',
      blocks: ['Jane\tx\t42', 'Name', '[Cell comment B2]\nsee me', '[Chart]\nBudget\n10'],
    });
  });

  it('reads slides and their speaker notes', () => {
    const text = extractOfficeText(
      docx({
        'ppt/slides/slide1.xml':
          '<p:sld><a:p><a:r><a:t>Title</a:t></a:r></a:p><a:p><a:t>Body</a:t></a:p></p:sld>',
        'ppt/notesSlides/notesSlide1.xml': '<p:notes><a:p><a:t>Say hi</a:t></a:p></p:notes>',
      }),
    );
    expect(text).toEqual({
      kind: 'pptx',
      blocks: ['Title\nBody', '[Speaker notes — slide 1]\nSay hi'],
    });
  });
});

describe('e-mail headers', () => {
  it('joins folded lines and marks the sender trail and originating address', () => {
    const message =
      'Received: from mail.example.org\r\n  by mx.town.gov\r\n\twith SMTP\r\nFrom: Pat <pat@example.org>\r\n' +
      'X-Originating-IP: 10.1.2.3\r\nSubject: Permit\r\nnot a header\r\n\r\nBody: not a header';
    const surface = readEmailMetadata(new TextEncoder().encode(message));
    expect(surface.fields.map((f) => [f.id, f.value, f.risk])).toEqual([
      ['email-header:received:0', 'from mail.example.org by mx.town.gov with SMTP', 'identity'],
      ['email-header:from:1', 'Pat <pat@example.org>', 'identity'],
      ['email-header:x-originating-ip:2', '10.1.2.3', 'gps'],
      ['email-header:subject:3', 'Permit', 'info'],
    ]);
    expect([surface.hasGps, surface.hasHidden]).toEqual([true, false]);
    expect(splitEmail(message).body).toBe('Body: not a header');
  });
});

describe('kind detection, malformed input and the manifest', () => {
  it.each([
    ['image/jpeg', '', 'image'],
    ['', '\x89PNG', 'image'],
    ['application/octet-stream', '%PDF-1.7', 'pdf'],
    ['application/vnd.openxmlformats-officedocument.wordprocessingml.document', '', 'office'],
    ['', 'PK\x03\x04', 'office'],
    ['', 'Subject : hi\n\nbody', 'email'],
    ['text/plain', 'hello\n\nFrom: x', 'unknown'],
  ])('detects %s %j as %s', (type, head, kind) => {
    expect(detectKind(bytes(head), type)).toBe(kind);
  });

  const good = docx({ 'docProps/core.xml': '<dc:creator>Pat</dc:creator>' });
  const longComment = new Uint8Array(good.length + 70000);
  longComment.set(good);
  it.each([
    ['nothing', new Uint8Array(), 'office'],
    ['a cut-off archive', good.slice(0, good.length - 30), 'office'],
    ['an archive whose directory end lies too far back', longComment, 'office'],
    ['a ZIP with a corrupt entry', good.map((b, i) => (i > 40 && i < 60 ? 0xff : b)), 'office'],
    ['random bytes as a PDF', new Uint8Array(500).map((_, i) => (i * 71) & 0xff), 'pdf'],
    ['an unclosed PDF string', bytes('%PDF /Author (never closed \\'), 'pdf'],
    ['a lone colon line', bytes(':\n\n'), 'email'],
  ] as const)('never throws on %s', async (_what, input, kind) => {
    const surface = await readMetadataSurface(input, kind);
    expect(surface.kind).toBe(kind);
    expect(surface.fields).toEqual([]);
  });

  it('records forced items as stripped whatever was chosen, and keeps the choice otherwise', async () => {
    const email = await readMetadataSurface(
      new TextEncoder().encode('To: a@b\nDate: x\n\nhi'),
      'auto',
    );
    const decisions = { ...defaultDecisions(email), 'email-header:date:1': 'keep' as const };
    expect(buildManifest(email, decisions, 'email')).toEqual({
      v: 2,
      kind: 'email',
      method: 'email-header-strip',
      hadGps: false,
      hadHidden: false,
      decisions: [
        {
          id: 'email-header:to:0',
          group: 'email-header',
          label: 'To',
          value: 'a@b',
          risk: 'identity',
          action: 'strip',
        },
        {
          id: 'email-header:date:1',
          group: 'email-header',
          label: 'Date',
          value: 'x',
          risk: 'info',
          action: 'keep',
        },
      ],
    });
    const pdf = readPdfMetadata(bytes('%PDF /Author (Pat)'));
    const manifest = buildManifest(pdf, { 'pdf-docinfo:Author': 'keep' }, 'pdf');
    expect(manifest.decisions).toEqual([
      {
        id: 'pdf-docinfo:Author',
        group: 'pdf-docinfo',
        label: 'Author',
        value: 'Pat',
        risk: 'identity',
        action: 'strip',
        forced: true,
      },
    ]);
    expect(manifest.method).toBe('pdf-rebuild-image');
  });
});

describe('PDF information decoded by the renderer', () => {
  it('adds keys the byte scan missed, keeps scanned values, and notes an XMP stream', async () => {
    const { withRendererInfo } = await import('./pdf-metadata');
    const scanned = readPdfMetadata(bytes('%PDF /Author (Pat)'));
    const merged = withRendererInfo(
      scanned,
      { Author: 'Other', Producer: ' pdf writer ', Title: '', Custom: 'x', IsXFAPresent: false },
      true,
    );
    expect(merged.fields.map((f) => [f.id, f.value])).toEqual([
      ['pdf-docinfo:Author', 'Pat'],
      ['pdf-docinfo:Producer', 'pdf writer'],
      ['pdf-xmp:packet', undefined],
    ]);
    expect(merged.hasHidden).toBe(true);
    expect(withRendererInfo(scanned, null, false)).toEqual(scanned);
  });
});
