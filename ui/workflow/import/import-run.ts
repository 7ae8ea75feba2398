/**
 * Running an import: the ready rows sent in spreadsheet order, a few per call, a failed row
 * recorded with its message while the run goes on, and progress reported after each call.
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

/**
 * Creates the requests of `values`, in order; answers, per value, null when it was created or
 * the reason it was not. Throws when the call as a whole failed (none was created).
 */
export type SendRows = (values: readonly ImportValue[]) => Promise<readonly (string | null)[]>;

/** The rows a run sends: the ready ones, in order. */
export function rowsToSend(plan: readonly PlannedRow[]): (PlannedRow & { value: ImportValue })[] {
  return plan.filter(
    (p): p is PlannedRow & { value: ImportValue } => p.status.kind === 'ready' && p.value !== null,
  );
}

const reason = (e: unknown) => (e instanceof Error && e.message ? e.message : 'create failed');

export async function runImport(
  plan: readonly PlannedRow[],
  send: SendRows,
  onProgress: (done: number, total: number) => void,
  rowsPerCall = 1,
): Promise<ImportOutcome> {
  const rows = rowsToSend(plan);
  const outcome: ImportOutcome = { imported: 0, failed: [] };
  const step = Math.max(1, Math.floor(rowsPerCall));
  for (let at = 0; at < rows.length; at += step) {
    const chunk = rows.slice(at, at + step);
    let errors: readonly (string | null)[];
    try {
      errors = await send(chunk.map((p) => p.value));
    } catch (e) {
      errors = chunk.map(() => reason(e));
    }
    chunk.forEach((p, i) => {
      const error = errors[i];
      if (error === null) outcome.imported += 1;
      else
        outcome.failed.push({
          row: p.row,
          displayId: p.value.displayId,
          error: error || 'create failed',
        });
    });
    onProgress(at + chunk.length, rows.length);
  }
  return outcome;
}
