import { describe, expect, it } from 'vitest';
import {
  blackOutAction,
  containerRows,
  containerStatusText,
  countLine,
  deadlineTone,
  docType,
  filterOptions,
  nextSort,
  pendingFiles,
  reextractButton,
  visibleFiles,
  waitingCount,
  DEFAULT_FILTERS,
  type QueueContext,
  type QueueFile,
} from './review-queue';

const ctx: QueueContext = {
  requests: new Map([
    [
      'r1',
      {
        displayId: 'REQ-2025-0101',
        status: 'routed',
        requesterName: 'Smith',
        responseDue: '2025-03-10',
      },
    ],
    [
      'r2',
      { displayId: 'REQ-2025-0050', status: 'intake', requesterName: 'Jones', responseDue: null },
    ],
    [
      'r3',
      {
        displayId: 'REQ-2025-0200',
        status: 'routed',
        requesterName: 'Lee',
        responseDue: '2025-03-01',
      },
    ],
  ]),
  workOrderDept: new Map([['wo1', 'd-police']]),
  deptNames: new Map([['d-police', 'Police']]),
};
const pending = (id: string, extra: Partial<QueueFile> = {}): QueueFile => ({
  id,
  state: 'internal_pending_review',
  createdAt: `2025-01-0${id.length}T00:00:00Z`,
  name: `${id}.pdf`,
  ...extra,
});

describe('containers', () => {
  it('counts a mailbox of 40 with 3 pending as 37 of 40 reviewed', () => {
    const box: QueueFile = {
      id: 'box',
      channel: 'container',
      containerState: 'exploded',
      containerChildCount: 40,
    };
    const kids = ['c', 'a', 'b'].map((n) => pending(n, { parentFileId: 'box', name: n }));
    const rows = containerRows([
      box,
      ...kids,
      { id: 'done', parentFileId: 'box', state: 'cleared' },
    ]);
    expect(rows).toHaveLength(1);
    expect(rows[0]!.pendingChildren.map((k) => k.name)).toEqual(['a', 'b', 'c']);
    expect(containerStatusText(rows[0]!)).toBe('37 of 40 reviewed');
    expect(waitingCount(2, rows)).toBe(5);
    expect(pendingFiles([box, ...kids, pending('loose')]).map((f) => f.id)).toEqual(['loose']);
  });

  it.each([
    ['pending', 'waiting to unpack…', 'Re-extracting…', true],
    ['exploding', 'unpacking…', 'Re-extracting…', true],
    ['streaming_queued', 'processing a large file…', 'Re-extracting…', true],
    ['unsupported_format', "this kind of file can't be unpacked", 'Extract', false],
    ['blocked_infected', 'a virus was found — this file was not unpacked', 'Extract', false],
    ['failed', "couldn't be unpacked", 'Extract', false],
    ['weird', 'getting ready…', 'Extract', false],
  ])('%s reads %s with button %s', (state, text, label, disabled) => {
    const row = containerRows([{ id: 'x', channel: 'container', containerState: state }])[0]!;
    expect(containerStatusText(row)).toBe(text);
    expect(reextractButton(state, false)).toEqual({ label, disabled });
  });
});

describe('docType', () => {
  it.each<[Partial<QueueFile>, string]>([
    [{ containerItemKind: 'message', name: 'a.pdf' }, 'email'],
    [{ name: 'SCAN.PDF' }, 'pdf'],
    [{ contentType: 'image/heic' }, 'image'],
    [{ name: 'note.msg' }, 'email'],
    [{ contentType: 'application/vnd.oasis.opendocument.text' }, 'office'],
    [{ name: 'data.csv' }, 'text'],
    [{ name: 'box.pst' }, 'archive'],
    [{ name: 'weird.' }, 'other'],
  ])('%j → %s', (f, type) => {
    expect(docType({ id: 'f', ...f })).toBe(type);
  });
});

describe('visibleFiles', () => {
  const files = [
    pending('a', { requestId: 'r1', uploadedBy: 'dee', workOrderId: 'wo1' }),
    pending('bb', { requestId: 'r2', uploadedBy: 'ann' }),
    pending('ccc', { requestId: 'r3', uploadedBy: 'dee', name: 'photo.png' }),
  ];
  const controls = {
    filters: DEFAULT_FILTERS,
    query: '',
    sort: { key: 'received' as const, dir: 'asc' as const },
  };
  const ids = (fs: QueueFile[]) => fs.map((f) => f.id);

  it('matches every word against name, request, requester and uploader', () => {
    expect(ids(visibleFiles(files, { ...controls, query: 'smith 2025' }, ctx))).toEqual(['a']);
    expect(ids(visibleFiles(files, { ...controls, query: ' DEE ' }, ctx))).toEqual(['a', 'ccc']);
  });

  it('keeps files without a due date last in both directions', () => {
    expect(
      ids(visibleFiles(files, { ...controls, sort: { key: 'deadline', dir: 'asc' } }, ctx)),
    ).toEqual(['ccc', 'a', 'bb']);
    expect(
      ids(visibleFiles(files, { ...controls, sort: { key: 'deadline', dir: 'desc' } }, ctx)),
    ).toEqual(['a', 'ccc', 'bb']);
  });

  it('filters by request, department, type and status', () => {
    expect(
      ids(visibleFiles(files, { ...controls, filters: { ...DEFAULT_FILTERS, dept: 'main' } }, ctx)),
    ).toEqual(['bb', 'ccc']);
    expect(
      ids(
        visibleFiles(
          files,
          { ...controls, filters: { ...DEFAULT_FILTERS, docType: 'image' } },
          ctx,
        ),
      ),
    ).toEqual(['ccc']);
    expect(
      ids(
        visibleFiles(
          files,
          { ...controls, filters: { ...DEFAULT_FILTERS, status: 'routed' } },
          ctx,
        ),
      ),
    ).toEqual(['a', 'ccc']);
    const options = filterOptions(files, ctx);
    expect(options.status.options.map((o) => o.label)).toEqual(['New', 'Sent to departments']);
    expect(options.requestId.options.map((o) => o.label)).toEqual([
      'REQ-2025-0050',
      'REQ-2025-0101',
      'REQ-2025-0200',
    ]);
    expect(options.dept.options.map((o) => o.label)).toEqual(['Main request', 'Police']);
  });

  it('flips the active sort key and starts another ascending', () => {
    expect(nextSort({ key: 'received', dir: 'asc' }, 'received')).toEqual({
      key: 'received',
      dir: 'desc',
    });
    expect(nextSort({ key: 'received', dir: 'desc' }, 'deadline')).toEqual({
      key: 'deadline',
      dir: 'asc',
    });
    expect(countLine(2, 3, true)).toBe('Showing 2 of 3');
    expect(countLine(1, 1, false)).toBe('1 file');
  });
});

describe('deadlineTone', () => {
  const now = new Date('2025-03-05T23:30:00-05:00'); // already the 6th in UTC
  it.each([
    ['2025-03-05', 'over'],
    ['2025-03-06T12:00:00Z', 'warn'],
    ['2025-03-09', 'warn'],
    ['2025-03-10', 'ok'],
    [null, null],
  ])('%s → %s', (due, tone) => {
    expect(deadlineTone(due, now)).toBe(tone);
  });
});

describe('blackOutAction', () => {
  it.each<[Partial<QueueFile>, string]>([
    [{ name: 'clip.mov' }, 'video'],
    [{ name: 'scan.TIFF' }, 'Black out (picture)'],
    [{ name: 'a.pdf', contentType: null }, 'Black out (document)'],
    [{ name: 'b.xlsx' }, 'Black out (document)'],
    [{ name: 'message-1.txt', containerItemKind: 'message' }, 'Black out (email)'],
    [{ name: 'notes.txt', containerItemKind: 'attachment' }, 'external'],
    [{ name: 'notes.txt' }, 'Black out (email)'],
  ])('%j → %s', (f, expected) => {
    const action = blackOutAction({ id: 'f', ...f });
    expect(action.kind === 'editor' ? action.label : action.kind).toBe(expected);
  });
});
