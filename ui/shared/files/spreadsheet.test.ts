import ExcelJS from 'exceljs';
import { describe, expect, it } from 'vitest';
import {
  LEGACY_XLS_MESSAGE,
  NO_HEADER_MESSAGE,
  NO_ROWS_MESSAGE,
  firstSheetWithRows,
  guessColumns,
  readSpreadsheet,
  type ChosenFile,
} from './spreadsheet';

const textFile = (name: string, text: string): ChosenFile => ({
  name,
  text: () => Promise.resolve(text),
  arrayBuffer: () => Promise.resolve(new TextEncoder().encode(text).buffer),
});

describe('CSV reading', () => {
  it('keeps quoted commas, line breaks and doubled quotes, across mixed line endings', async () => {
    const csv = 'Name,Text\r\n"Smith, J","said ""hi""\nthen left"\rLee,plain\n';
    const [only] = await readSpreadsheet(textFile('legacy.csv', csv));
    expect(only?.name).toBe('legacy.csv');
    expect(only?.sheet).toEqual({
      headers: ['Name', 'Text'],
      rows: [
        ['Smith, J', 'said "hi"\nthen left'],
        ['Lee', 'plain'],
      ],
    });
  });

  it('takes the first row with content as the header and drops blank rows', async () => {
    const [only] = await readSpreadsheet(
      textFile('x.txt', ',,\n , \n Dept , Series \n\nClerk,Minutes\n,\n'),
    );
    expect(only?.sheet).toEqual({ headers: ['Dept', 'Series'], rows: [['Clerk', 'Minutes']] });
  });

  it.each([
    ['old.XLS', 'a,b\n1,2', LEGACY_XLS_MESSAGE],
    ['blank.csv', ' ,\n\n', NO_HEADER_MESSAGE],
  ])('refuses %s', async (name, text, message) => {
    await expect(readSpreadsheet(textFile(name, text))).rejects.toThrow(message);
  });

  it('a header without data rows has nothing to import', async () => {
    const sheets = await readSpreadsheet(textFile('h.csv', 'a,b\n'));
    expect(() => firstSheetWithRows(sheets)).toThrow(NO_ROWS_MESSAGE);
  });
});

describe('workbook reading', () => {
  it('reads every worksheet, converting cells to text', async () => {
    const book = new ExcelJS.Workbook();
    book.addWorksheet('Empty');
    const data = book.addWorksheet('Requests');
    data.addRow([]);
    data.addRow(['Received', 'Count', 'Urgent', 'Note']);
    data.addRow([
      new Date(Date.UTC(2024, 2, 5)),
      1.5,
      true,
      { richText: [{ text: 'a' }, { text: 'b' }] },
    ]);
    data.addRow([null, { formula: '1+1', result: 2 }, false, 'x']);
    const bytes = await book.xlsx.writeBuffer();
    const file: ChosenFile = {
      name: 'Book.XLSX',
      text: () => Promise.reject(new Error('not text')),
      arrayBuffer: () => Promise.resolve(bytes as ArrayBuffer),
    };
    const sheets = await readSpreadsheet(file);
    expect(sheets.map((s) => s.name)).toEqual(['Empty', 'Requests']);
    expect(sheets[0]?.sheet).toBeNull();
    expect(sheets[1]?.sheet).toEqual({
      headers: ['Received', 'Count', 'Urgent', 'Note'],
      rows: [
        ['2024-03-05', '1.5', 'true', 'ab'],
        ['', '2', 'false', 'x'],
      ],
    });
    expect(firstSheetWithRows(sheets)).toBe(1);
  });
});

describe('column guessing', () => {
  const fields = [
    { id: 'a', aliases: ['type', 'kind'] },
    { id: 'b', aliases: ['type'] },
  ] as const;
  it('normalises headers; exclusive matching skips taken columns', () => {
    expect(guessColumns(['x', 'TYPE!', 'Type'], fields, false)).toEqual({ a: 1, b: 1 });
    expect(guessColumns(['x', 'TYPE!', 'Type'], fields, true)).toEqual({ a: 1, b: 2 });
    expect(guessColumns(['x'], fields, true)).toEqual({ a: null, b: null });
  });
});
