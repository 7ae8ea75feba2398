/**
 * Running an import: every ready row sent in spreadsheet order, a failed row recorded with its
 * message while the run goes on, and progress reported after each row.
 */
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

export async function runImport(
  plan: readonly PlannedRow[],
  send: (value: ImportValue) => Promise<void>,
  onProgress: (done: number, total: number) => void,
): Promise<ImportOutcome> {
  const rows = rowsToSend(plan);
  const outcome: ImportOutcome = { imported: 0, failed: [] };
  for (const [i, p] of rows.entries()) {
    try {
      await send(p.value);
      outcome.imported += 1;
    } catch (e) {
      outcome.failed.push({
        row: p.row,
        displayId: p.value.displayId,
        error: e instanceof Error && e.message ? e.message : 'create failed',
      });
    }
    onProgress(i + 1, rows.length);
  }
  return outcome;
}
