import { describe, expect, it } from 'vitest';
import { parseCsvRecords, sheetFromRecords } from '../../../shared/files/spreadsheet';
import {
  checkImportRow,
  importColumns,
  missingImportFields,
  normaliseChannel,
  parseArrivalDate,
  parseArrivalTime,
  PREVIEW_ROWS_AT_FIRST,
  planImport,
  previewRows,
  requestKeys,
  statusLabel,
  tallyImport,
  tallyLine,
  templateCsv,
  type ImportCells,
} from './request-import';

describe('arrival dates and times', () => {
  it.each([
    ['2024-03-05', '2024-03-05'],
    ['2024-03-05T14:00:00Z', '2024-03-05'],
    ['2024-03-05 14:00', '2024-03-05'],
    ['3/5/2024', '2024-03-05'],
    ['03-05-2024', '2024-03-05'],
    ['45000', '2023-03-15'],
    ['45000.75', '2023-03-15'],
    ['18264', '1950-01-01'],
    ['2024-02-29', '2024-02-29'],
    ['2024-02-30', null],
    ['2023-02-29', null],
    ['13/1/2024', null],
    ['18263', null],
    ['73416', null],
    ['March 5', null],
  ])('date %j → %j', (text, expected) => {
    expect(parseArrivalDate(text)).toBe(expected);
  });

  it.each([
    ['9:05', '09:05'],
    ['23:59:59', '23:59'],
    ['24:00', null],
    ['12:15 am', '00:15'],
    ['12:15 PM', '12:15'],
    ['1:30p.m.', '13:30'],
    ['13:00 pm', null],
    ['0:30 am', null],
    ['noon', null],
  ])('time %j → %j', (text, expected) => {
    expect(parseArrivalTime(text)).toBe(expected);
  });
});

const cells = (over: Partial<ImportCells> = {}): ImportCells => ({
  displayId: '',
  requesterName: 'Ada',
  requesterEmail: '',
  requesterType: '',
  channel: '',
  sourceText: 'Minutes',
  arrivalDate: '2024-03-05',
  arrivalTime: '',
  ...over,
});

describe('row checks', () => {
  it('fills the defaults and flags an assumed time', () => {
    expect(checkImportRow(cells()).value).toEqual({
      displayId: null,
      requesterName: 'Ada',
      requesterEmail: null,
      requesterType: 'citizen',
      channel: 'email',
      sourceText: 'Minutes',
      arrivalDate: '2024-03-05',
      arrivalTime: '09:00',
      arrivalTimeDefaulted: true,
    });
  });

  it.each([
    [
      { requesterName: '', sourceText: '' },
      ['requester name is required', 'request text is required'],
    ],
    [{ arrivalDate: '' }, ['arrival date is required']],
    [{ arrivalDate: '2024-02-30' }, ['arrival date "2024-02-30" is not a recognized date']],
    [{ arrivalTime: '25:00' }, ['arrival time "25:00" is not a recognized time']],
    [{ requesterEmail: 'ada at home' }, ['email "ada at home" is not a valid address']],
    [
      { requesterType: 'incarcerated' },
      [
        'requester type "incarcerated" is not one of citizen, media, attorney, commercial, campaign, other',
      ],
    ],
    [{ channel: 'fax' }, ['channel "fax" is not one of email, mail, phone, walk_in, portal']],
  ])('%j is refused', (over, errors) => {
    expect(checkImportRow(cells(over))).toEqual({ value: null, errors });
  });

  it.each([
    ['E-Mail', 'email'],
    ['Walk  In', 'walk_in'],
    ['in-person', 'walk_in'],
    ['Telephone', 'phone'],
    ['web', 'portal'],
    ['Paper', 'mail'],
  ])('channel %j reads as %s', (text, channel) => {
    expect(normaliseChannel(text)).toBe(channel);
  });
});

describe('column matching', () => {
  it('guesses from headers, the first matching column winning', () => {
    const m = importColumns(['Ref', 'Name', 'Date', 'Date Received', 'Details', 'Type'], null);
    expect(m).toMatchObject({
      requesterName: 1,
      arrivalDate: 2,
      sourceText: 4,
      requesterType: 5,
      displayId: null,
    });
    expect(missingImportFields(m)).toEqual([]);
    expect(missingImportFields(importColumns(['Name'], null))).toEqual([
      'Request text',
      'Arrival date',
    ]);
  });

  it('applies a preset by its named headers only', () => {
    const headers = ['Reference No', 'Contact', 'Request Description', 'Date Received', 'Time'];
    expect(importColumns(headers, 'govqa')).toEqual({
      displayId: 0,
      requesterName: 1,
      requesterEmail: null,
      requesterType: null,
      channel: null,
      sourceText: 2,
      arrivalDate: 3,
      arrivalTime: null,
    });
  });
});

describe('planning the run', () => {
  const csv = [
    'id,requester,request,date,time',
    'A-1,Ada Lovelace,Minutes,2024-03-05,10:00', // already imported by number
    ',ada  LOVELACE,Budget,3/5/2024,', // already imported by name and date
    'B-2,Ben,Permits,2024-03-06,', // ready, time assumed
    'b-2,Other,Plans,2024-03-07,11:00', // duplicate of row 4 by number
    ',Cy,Contracts,2024-13-01,', // bad date
    ',Cy,Contracts,2024-03-08,', // ready
  ].join('\n');
  const sheet = sheetFromRecords(parseCsvRecords(csv))!;
  const mapping = importColumns(sheet.headers, null);
  const existing = new Set([
    ...requestKeys('A-1', 'Someone', '2020-01-01'),
    ...requestKeys(null, 'Ada Lovelace', '2024-03-05'),
  ]);

  it('skips rows already imported or repeated, and counts each kind', () => {
    const plan = planImport(sheet, mapping, {}, existing);
    expect(plan.map((p) => [p.row, statusLabel(p)])).toEqual([
      [2, 'already exists — will be skipped'],
      [3, 'already exists — will be skipped'],
      [4, 'ready · time assumed'],
      [5, 'duplicate of row 4 — will be skipped'],
      [6, 'arrival date "2024-13-01" is not a recognized date'],
      [7, 'ready · time assumed'],
    ]);
    expect(tallyLine(tallyImport(plan))).toBe(
      '6 rows: 2 ready, 2 already imported, 1 duplicate in this file, 1 need fixing',
    );
  });

  it('fixes in place; a fixed row colliding with a ready one is skipped with the right words', () => {
    const plan = planImport(sheet, mapping, { 4: { arrivalDate: '2024-03-08' } }, existing);
    // Row 6 fixed to the same name and date as row 7: row 7 is now the repeat.
    expect(statusLabel(plan[4]!)).toBe('fixed · ready');
    expect(statusLabel(plan[5]!)).toBe('now matches row 6, which you fixed — will be skipped');
    const both = planImport(
      sheet,
      mapping,
      { 4: { arrivalDate: '2024-03-08' }, 5: { arrivalTime: '9:00' } },
      existing,
    );
    expect(statusLabel(both[5]!)).toBe('now matches row 6 you also fixed — will be skipped');
  });

  it('a fix equal to the original cell is no fix', () => {
    const plan = planImport(sheet, mapping, { 2: { requesterName: ' Ben ' } }, existing);
    expect(plan[2]?.fixed).toBe(false);
    expect(statusLabel(plan[2]!)).toBe('ready · time assumed');
  });

  it('a file whose only row repeats an existing request has nothing ready', () => {
    const only = sheetFromRecords(
      parseCsvRecords('id,requester,request,date\nA-1,New,X,2024-01-01'),
    )!;
    const plan = planImport(only, importColumns(only.headers, null), {}, existing);
    expect(tallyImport(plan).ready).toBe(0);
  });
});

describe('the rows the preview lists', () => {
  // 250 rows: ready with a time, except row 10 (no time), row 220 (bad date), row 230 (no time)
  // and row 240 (ready, but fixed by the user below).
  const lines = ['requester,request,date,time'];
  for (let i = 0; i < 250; i++) {
    const date = i === 218 ? 'someday' : '2024-03-05';
    const time = i === 8 || i === 228 ? '' : '10:00';
    lines.push(`Person ${i},Minutes ${i},${date},${time}`);
  }
  const sheet = sheetFromRecords(parseCsvRecords(lines.join('\n')))!;
  const mapping = importColumns(sheet.headers, null);

  it.each([
    ['a long file: the first rows, then only those needing attention', 250, false, [220, 230, 240]],
    ['every row once asked for', 250, true, Array.from({ length: 50 }, (_, i) => 201 + i + 1)],
    ['a short file: every row', PREVIEW_ROWS_AT_FIRST, false, []],
  ])('%s', (_, count, all, afterFirst) => {
    const short = { ...sheet, rows: sheet.rows.slice(0, count) };
    const plan = planImport(short, mapping, { 238: { requesterName: 'Someone else' } }, new Set());
    const rows = previewRows(plan, all).map((p) => p.row);
    expect(rows.slice(0, PREVIEW_ROWS_AT_FIRST)).toEqual(
      Array.from({ length: Math.min(count, PREVIEW_ROWS_AT_FIRST) }, (_, i) => i + 2),
    );
    expect(rows.slice(PREVIEW_ROWS_AT_FIRST)).toEqual(afterFirst);
  });
});

it('the example CSV round-trips through the reader with CRLF endings', () => {
  const text = templateCsv();
  expect(text.endsWith('\r\n')).toBe(true);
  expect(text.split('\r\n')).toHaveLength(4);
  const sheet = sheetFromRecords(parseCsvRecords(text))!;
  const plan = planImport(sheet, importColumns(sheet.headers, null), {}, new Set());
  expect(plan.map((p) => p.status.kind)).toEqual(['ready', 'ready']);
  expect(plan[1]?.value?.sourceText).toContain('"final" invoices');
});
