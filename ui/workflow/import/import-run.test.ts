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
  'G-7,Gus,Fees,2024-03-12', // ready
].join('\n');
const sheet = sheetFromRecords(parseCsvRecords(csv))!;
const plan = planImport(
  sheet,
  importColumns(sheet.headers, null),
  {},
  new Set(requestKeys('A-1', 'Ada', '2024-03-05')),
);

/** A server that refuses B-2 with a reason and E-5 without one, and records every call. */
function fakeServer() {
  const calls: string[][] = [];
  const send = async (values: readonly ImportValue[]) => {
    calls.push(values.map((v) => v.displayId ?? ''));
    return values.map((v) =>
      v.displayId === 'B-2' ? 'displayId B-2 is already used' : v.displayId === 'E-5' ? '' : null,
    );
  };
  return { calls, send };
}

describe('running an import', () => {
  it.each([
    [1, [['B-2'], ['C-3'], ['E-5'], ['F-6'], ['G-7']]],
    [2, [['B-2', 'C-3'], ['E-5', 'F-6'], ['G-7']]],
    [20, [['B-2', 'C-3', 'E-5', 'F-6', 'G-7']]],
  ])('%i per call: only ready rows, in order, past the refused ones', async (perCall, expected) => {
    const { calls, send } = fakeServer();
    const progress: number[] = [];
    const outcome = await runImport(
      plan,
      send,
      (done, total) => progress.push(done / total),
      perCall,
    );
    expect(calls).toEqual(expected);
    expect(outcome).toEqual({
      imported: 3,
      failed: [
        { row: 3, displayId: 'B-2', error: 'displayId B-2 is already used' },
        { row: 7, displayId: 'E-5', error: 'create failed' },
      ],
    });
    expect(progress).toHaveLength(expected.length);
    expect(progress.at(-1)).toBe(1);
  });

  it('a call that fails as a whole fails its rows and the run goes on', async () => {
    let call = 0;
    const outcome = await runImport(
      plan,
      async (values) => {
        call += 1;
        if (call === 1) throw new Error('network down');
        // A short answer: the rows past its end were not created.
        return values.slice(1).map(() => null);
      },
      () => {},
      3,
    );
    expect(outcome).toEqual({
      imported: 1,
      failed: [
        { row: 3, displayId: 'B-2', error: 'network down' },
        { row: 4, displayId: 'C-3', error: 'network down' },
        { row: 7, displayId: 'E-5', error: 'network down' },
        { row: 9, displayId: 'G-7', error: 'create failed' },
      ],
    });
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
