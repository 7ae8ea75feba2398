import { describe, expect, it } from 'vitest';
import { runImport } from './import-run';
import { importColumns, planImport, requestKeys, type ImportValue } from './request-import';
import { parseCsvRecords, sheetFromRecords } from './spreadsheet';

const csv = [
  'id,requester,request,date',
  'A-1,Ada,Minutes,2024-03-05', // already imported
  'B-2,Ben,Permits,2024-03-06', // ready, refused by the server with a message
  'C-3,Cy,Plans,2024-03-07', // ready
  'c-3,Di,Plans,2024-03-08', // duplicate of row 4
  'D-4,,Plans,2024-03-09', // invalid
  'E-5,Eve,Budget,2024-03-10', // ready, refused without a message
  'F-6,Fay,Bids,2024-03-11', // ready
].join('\n');
const sheet = sheetFromRecords(parseCsvRecords(csv))!;
const plan = planImport(
  sheet,
  importColumns(sheet.headers, null),
  {},
  new Set(requestKeys('A-1', 'Ada', '2024-03-05')),
);

describe('running an import', () => {
  it('sends only ready rows, in order, and keeps going past a failed row', async () => {
    const sent: string[] = [];
    const progress: [number, number][] = [];
    const outcome = await runImport(
      plan,
      async (value: ImportValue) => {
        sent.push(value.displayId ?? '');
        if (value.displayId === 'B-2') throw new Error('displayId B-2 is already used');
        if (value.displayId === 'E-5') throw new Error('');
      },
      (done, total) => progress.push([done, total]),
    );
    expect(sent).toEqual(['B-2', 'C-3', 'E-5', 'F-6']);
    expect(outcome).toEqual({
      imported: 2,
      failed: [
        { row: 3, displayId: 'B-2', error: 'displayId B-2 is already used' },
        { row: 7, displayId: 'E-5', error: 'create failed' },
      ],
    });
    expect(progress).toEqual([
      [1, 4],
      [2, 4],
      [3, 4],
      [4, 4],
    ]);
  });

  it('a plan with nothing ready sends nothing', async () => {
    const outcome = await runImport(
      plan.filter((p) => p.status.kind !== 'ready'),
      () => Promise.reject(new Error('must not be called')),
      () => {},
    );
    expect(outcome).toEqual({ imported: 0, failed: [] });
  });
});
