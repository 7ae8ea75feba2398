/**
 * Running an import: every ready row sent in spreadsheet order, a failed row recorded with its
 * message while the run goes on, and progress reported as the rows are sent.
 */
import { errorText } from '../../../shared/data/errors';
import type { ImportValue, PlannedRow } from './request-import';

export interface ImportFailure {
  row: number;
  displayId: string | null;
  error: string;
}

export interface ImportOutcome {
  imported: number;
  failed: ImportFailure[];
}

/** The rows a run sends: the ready ones, in order. */
export function rowsToSend(plan: readonly PlannedRow[]): (PlannedRow & { value: ImportValue })[] {
  return plan.filter(
    (p): p is PlannedRow & { value: ImportValue } => p.status.kind === 'ready' && p.value !== null,
  );
}

/**
 * Sends one group of rows, in order; answers, for each row, null once it is created or the
 * reason it was not ('' for none given). A rejection fails every row of the group.
 */
export type SendRows = (values: readonly ImportValue[]) => Promise<readonly (string | null)[]>;

/**
 * Sends the ready rows in spreadsheet order, `groupSize` rows per call of `send` and one call at
 * a time, and reports progress after each group.
 */
export async function runImport(
  plan: readonly PlannedRow[],
  send: SendRows,
  onProgress: (done: number, total: number) => void,
  groupSize: number,
): Promise<ImportOutcome> {
  const rows = rowsToSend(plan);
  const outcome: ImportOutcome = { imported: 0, failed: [] };
  for (let start = 0; start < rows.length; start += groupSize) {
    const group = rows.slice(start, start + groupSize);
    let results: readonly (string | null)[];
    try {
      results = await send(group.map((p) => p.value));
    } catch (e) {
      const message = errorText(e);
      results = group.map(() => message);
    }
    group.forEach((p, i) => {
      const answer = results[i];
      const error = answer === undefined ? 'no answer for this row' : answer;
      if (error === null) {
        outcome.imported += 1;
        return;
      }
      outcome.failed.push({
        row: p.row,
        displayId: p.value.displayId,
        error: error || 'create failed',
      });
    });
    onProgress(start + group.length, rows.length);
  }
  return outcome;
}
