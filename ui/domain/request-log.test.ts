import { describe, expect, it } from 'vitest';
import { calendarDate } from './calendar-date';
import {
  INITIAL_SORT,
  NO_FILTERS,
  buildLogRows,
  filterLogRows,
  logCsv,
  logCsvCell,
  logCsvFileName,
  nextSort,
  sortLogRows,
  type LogFilters,
  type LogRequestSource,
} from './request-log';
import { tenantCalendar } from './tenant-calendar';

const context = {
  calendar: tenantCalendar(),
  today: calendarDate('2026-12-01'),
  timeZone: 'America/New_York',
};

const req = (id: string, over: Partial<LogRequestSource>): LogRequestSource => ({
  id,
  displayId: `REQ-2026-${id}`,
  status: 'routed',
  requesterName: `Requester ${id}`,
  arrivalAt: `2026-11-${id.slice(2)}T15:00:00.000Z`,
  ...over,
});

const requests = [
  // Overdue on its final due date.
  req('0010', { initialResponseDue: '2026-11-20', substantiveResponseDue: '2026-11-30' }),
  // Due soon.
  req('0011', { status: 'intake', initialResponseDue: '2026-12-02', requesterId: 'p1' }),
  // On track.
  req('0012', { status: 'assembling', substantiveResponseDue: '2026-12-20' }),
  // Closed with a past due date: never lit.
  req('0013', { status: 'closed', initialResponseDue: '2026-11-01' }),
  // 23:30 in New York on the 30th is already the 1st in UTC.
  req('0014', {
    status: 'responded',
    requesterName: '=HYPERLINK("x")',
    arrivalAt: '2026-12-01T04:30:00.000Z',
  }),
  req('0015', { status: null, displayId: 'REQ-2026-0015', arrivalAt: '2026-11-15T12:00:00Z' }),
];
const workOrders = [
  { requestId: '0010', deptId: 'd1' },
  { requestId: '0010', deptId: 'd1' },
  { requestId: '0010', deptId: 'd2' },
  { requestId: '0012', deptId: 'd9' },
];
const names = new Map([
  ['d1', 'Clerk'],
  ['d2', 'Police'],
]);
const rows = buildLogRows(requests, workOrders, names, context);
const byId = new Map(rows.map((r) => [r.id, r]));

describe('buildLogRows', () => {
  it('lights only open requests with a governing due date', () => {
    expect(rows.map((r) => [r.id, r.light, r.governingDue])).toEqual([
      ['0010', 'over', '2026-11-30'],
      ['0011', 'warn', '2026-12-02'],
      ['0012', 'ok', '2026-12-20'],
      ['0013', 'neutral', '2026-11-01'],
      ['0014', 'neutral', ''],
      ['0015', 'neutral', ''],
    ]);
  });

  it('lists each department once, by name or else by id, and dates arrivals in the agency zone', () => {
    expect(byId.get('0010')?.departments).toEqual(['Clerk', 'Police']);
    expect(byId.get('0012')?.departments).toEqual(['d9']);
    expect(byId.get('0011')?.deptIds).toEqual([]);
    expect(byId.get('0014')?.arrivalDate).toBe('2026-11-30');
    expect(byId.get('0015')?.status).toBe('');
  });
});

describe('filterLogRows', () => {
  const cases: [string, Partial<LogFilters>, string[]][] = [
    ['no filters', {}, ['0010', '0011', '0012', '0013', '0014', '0015']],
    [
      'number, trimmed and ignoring case',
      { number: '  req-2026-001 ' },
      ['0010', '0011', '0012', '0013', '0014', '0015'],
    ],
    ['number part', { number: '0013' }, ['0013']],
    ['status', { status: 'closed' }, ['0013']],
    ['department', { deptId: 'd1' }, ['0010']],
    ['requester name', { requester: 'hyperlink' }, ['0014']],
    ['overdue or due soon', { deadline: 'due-soon' }, ['0010', '0011']],
    ['overdue only', { deadline: 'overdue' }, ['0010']],
    // Local date, not the UTC one: the 23:30 arrival belongs to the 30th.
    ['received on one day', { receivedFrom: '2026-11-30', receivedTo: '2026-11-30' }, ['0014']],
    ['received from only', { receivedFrom: '2026-11-14' }, ['0014', '0015']],
    ['received to only', { receivedTo: '2026-11-11' }, ['0010', '0011']],
    ['combined', { deadline: 'due-soon', deptId: 'd2' }, ['0010']],
    ['a pattern is plain text', { number: '.*' }, []],
  ];
  it.each(cases)('%s', (_label, filters, ids) => {
    expect(filterLogRows(rows, { ...NO_FILTERS, ...filters }).map((r) => r.id)).toEqual(ids);
  });
});

describe('sorting', () => {
  const order = (column: 'status' | 'deadline' | 'received', direction: 'asc' | 'desc') =>
    sortLogRows(rows, { column, direction }).map((r) => r.id);

  it('starts on Received, newest first, and moves between columns as the headers say', () => {
    expect(order(INITIAL_SORT.column, INITIAL_SORT.direction)).toEqual([
      '0014',
      '0015',
      '0013',
      '0012',
      '0011',
      '0010',
    ]);
    expect(nextSort(INITIAL_SORT, 'received')).toEqual({ column: 'received', direction: 'asc' });
    expect(nextSort(INITIAL_SORT, 'status')).toEqual({ column: 'status', direction: 'asc' });
    expect(nextSort(INITIAL_SORT, 'deadline')).toEqual({ column: 'deadline', direction: 'desc' });
  });

  it('ranks statuses and breaks ties oldest first in both directions', () => {
    const tied = buildLogRows(
      [
        req('0021', { status: 'closed' }),
        req('0020', { status: 'closed' }),
        req('0022', { status: 'intake' }),
        req('0023', { status: 'mystery' }),
      ],
      [],
      names,
      context,
    );
    const ids = (direction: 'asc' | 'desc') =>
      sortLogRows(tied, { column: 'status', direction }).map((r) => r.id);
    expect(ids('asc')).toEqual(['0022', '0020', '0021', '0023']);
    expect(ids('desc')).toEqual(['0023', '0020', '0021', '0022']);
  });

  it('puts the worst light first, then the earliest due date, rows without one last', () => {
    const more = buildLogRows(
      [
        ...requests,
        req('0030', { initialResponseDue: '2026-11-02' }),
        req('0031', { status: 'withdrawn' }),
      ],
      [],
      names,
      context,
    );
    const desc = sortLogRows(more, { column: 'deadline', direction: 'desc' }).map((r) => r.id);
    expect(desc).toEqual(['0030', '0010', '0011', '0012', '0013', '0014', '0015', '0031']);
    const asc = sortLogRows(more, { column: 'deadline', direction: 'asc' }).map((r) => r.id);
    expect(asc).toEqual(['0014', '0015', '0031', '0013', '0012', '0011', '0010', '0030']);
  });
});

describe('the spreadsheet', () => {
  it.each([
    ['=SUM(A1)', "'=SUM(A1)"],
    ['+1', "'+1"],
    ['-2', "'-2"],
    ['@cmd', "'@cmd"],
    ['plain', 'plain'],
    ['a, b', '"a, b"'],
    ['say "hi"', '"say ""hi"""'],
    ['two\nlines', '"two\nlines"'],
    ['=x,"y"', '"\'=x,""y"""'],
    ['', ''],
  ])('writes %j as %j', (value, cell) => {
    expect(logCsvCell(value)).toBe(cell);
  });

  it('writes the shown rows in order with labels, exact times and departments', () => {
    const shown = sortLogRows(filterLogRows(rows, { ...NO_FILTERS, number: '001' }), {
      column: 'deadline',
      direction: 'desc',
    }).slice(0, 3);
    const text = logCsv(shown);
    expect(text.split('\r\n')).toHaveLength(4);
    const records = text.split('\r\n').map((line) => line.split(','));
    expect(records[0]).toEqual([
      'Request',
      'Requester',
      'Requester type',
      'How it arrived',
      'Status',
      'Received',
      'Received (exact time)',
      'Clock start date',
      'First reply due',
      'Final response due',
      'Appeal window ends',
      'Departments',
    ]);
    expect(records[1]).toEqual([
      'REQ-2026-0010',
      'Requester 0010',
      '',
      '',
      'Sent to departments',
      '2026-11-10',
      '2026-11-10T15:00:00.000Z',
      '',
      '2026-11-20',
      '2026-11-30',
      '',
      'Clerk; Police',
    ]);
    expect(records.slice(2).map((r) => r[0])).toEqual(['REQ-2026-0011', 'REQ-2026-0012']);
  });

  it('guards a requester name that a spreadsheet would run', () => {
    const text = logCsv([byId.get('0014')!]);
    expect(text.split('\r\n')[1]).toContain(',"\'=HYPERLINK(""x"")",');
  });

  it('names the file by the UTC date of the download', () => {
    expect(logCsvFileName(new Date('2026-12-01T03:00:00Z'))).toBe(
      'tavrimo-request-log-2026-12-01.csv',
    );
  });
});
