import { describe, expect, it } from 'vitest';
import { runImport } from './import-run';
import { importColumns, planImport, requestKeys, type ImportValue } from './request-import';
import { parseCsvRecords, sheetFromRecords } from '../../../shared/files/spreadsheet';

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
  it('sends only ready rows, in order and in groups, and keeps going past a failed row', async () => {
    const groups: string[][] = [];
    const progress: [number, number][] = [];
    const outcome = await runImport(
      plan,
      async (values: readonly ImportValue[]) => {
        groups.push(values.map((v) => v.displayId ?? ''));
        return values.map((v) =>
          v.displayId === 'B-2'
            ? 'displayId B-2 is already used'
            : v.displayId === 'E-5'
              ? ''
              : null,
        );
      },
      (done, total) => progress.push([done, total]),
      3,
    );
    expect(groups).toEqual([['B-2', 'C-3', 'E-5'], ['F-6']]);
    expect(outcome).toEqual({
      imported: 2,
      failed: [
        { row: 3, displayId: 'B-2', error: 'displayId B-2 is already used' },
        { row: 7, displayId: 'E-5', error: 'create failed' },
      ],
    });
    expect(progress).toEqual([
      [3, 4],
      [4, 4],
    ]);
  });

  it('a group that fails as a whole fails each of its rows, and the run goes on', async () => {
    let call = 0;
    const outcome = await runImport(
      plan,
      async (values: readonly ImportValue[]) => {
        call += 1;
        if (call === 1) throw new Error('Failed to fetch');
        // An answer shorter than the group leaves the missing rows failed, not imported.
        return values.slice(1).map(() => null);
      },
      () => {},
      2,
    );
    expect(outcome).toEqual({
      imported: 1,
      failed: [
        { row: 3, displayId: 'B-2', error: 'Failed to fetch' },
        { row: 4, displayId: 'C-3', error: 'Failed to fetch' },
        { row: 8, displayId: 'F-6', error: 'no answer for this row' },
      ],
    });
  });

  it('a plan with nothing ready sends nothing', async () => {
    const outcome = await runImport(
      plan.filter((p) => p.status.kind !== 'ready'),
      () => Promise.reject(new Error('must not be called')),
      () => {},
      20,
    );
    expect(outcome).toEqual({ imported: 0, failed: [] });
  });
});
