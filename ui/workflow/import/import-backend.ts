/**
 * The bulk import's backend calls: the keys of the requests already held, and
 * creating one request per ready row through the intake operation, which
 * computes every deadline on the server from the original arrival. Rows go a
 * batch per call (one root field each): thousands of rows one call at a time
 * would spend most of the run on the round trips.
 */
import { dataClient, model } from '../../domain/backend/client';
import { listAll } from '../../domain/backend/list-all';
import { instantDate, localToInstant } from '../../domain/time-zone';
import { displayIdFromAllocation, displayIdYear } from '../intake/display-id';
import {
  allocateDocument,
  readDocumentAnswer,
  rowErrors,
  submitArgs,
  submitDocument,
  type Document,
  type DocumentAnswer,
  type SubmitArgs,
} from './import-documents';
import { minutesOf, requestKeys, type ImportValue } from './request-import';

const DEFAULT_ZONE = 'America/New_York';

export async function loadTenantZone(): Promise<string> {
  const tenants = await listAll((o) => model('Tenant').list(o));
  const zone = tenants[0]?.timezone?.trim();
  return zone ? zone : DEFAULT_ZONE;
}

/** The id and natural keys of every request the agency holds, dates in the agency's zone. */
export async function loadExistingKeys(zone: string): Promise<Set<string>> {
  const rows = await listAll((o) =>
    model('Request').list({
      ...o,
      selectionSet: ['id', 'displayId', 'requesterName', 'arrivalAt'] as const,
    }),
  );
  const keys = new Set<string>();
  for (const r of rows) {
    let date = '';
    try {
      date = r.arrivalAt ? instantDate(r.arrivalAt, zone) : '';
    } catch {
      date = '';
    }
    for (const k of requestKeys(r.displayId ?? null, r.requesterName ?? '', date)) keys.add(k);
  }
  return keys;
}

/** Sends one hand-written document through the signed-in data client. */
async function runDocument(document: Document): Promise<DocumentAnswer> {
  // The library's client sends any document through `graphql`; it is not part of the typed
  // surface the screens use, so it is reached here by name.
  const client = dataClient() as unknown as {
    graphql?: (options: Document) => Promise<unknown>;
  };
  if (typeof client.graphql !== 'function')
    throw new Error('the data client cannot send documents');
  try {
    return readDocumentAnswer(await client.graphql(document));
  } catch (e) {
    // A document with a failed field comes back as a rejection carrying the whole answer.
    if (typeof e === 'object' && e !== null && 'errors' in e) return readDocumentAnswer(e);
    throw e;
  }
}

/**
 * Creates the imported requests of `values` in order, at most ROWS_PER_CALL per call; the
 * server starts each clock at its `arrivalAt`. A row without a number gets the next one of its
 * arrival year first, as at intake. Answers, per value, null or why it was not created.
 */
export async function importRequests(
  values: readonly ImportValue[],
  zone: string,
): Promise<(string | null)[]> {
  const errors: (string | null)[] = values.map(() => null);
  const numbers: (string | null)[] = values.map((v) => v.displayId);
  const unnumbered = values.flatMap((v, i) => (v.displayId === null ? [i] : []));
  if (unnumbered.length > 0) {
    const years = unnumbered.map((i) => displayIdYear(values[i]?.arrivalDate ?? ''));
    const answer = await runDocument(allocateDocument(years));
    const failed = rowErrors(answer, 'a', unnumbered.length, 'id allocation failed');
    unnumbered.forEach((row, k) => {
      const allocated = displayIdFromAllocation(years[k] ?? '', answer.data[`a${k}`]);
      if (failed[k] !== null) errors[row] = failed[k] ?? null;
      else if (!allocated.ok) errors[row] = allocated.error;
      else numbers[row] = allocated.displayId;
    });
  }
  const sending: { row: number; args: SubmitArgs }[] = [];
  values.forEach((value, row) => {
    const number = numbers[row];
    if (errors[row] !== null || !number) return;
    try {
      const arrivalAt = localToInstant(value.arrivalDate, minutesOf(value.arrivalTime), zone);
      sending.push({ row, args: submitArgs(value, number, arrivalAt) });
    } catch (e) {
      errors[row] = e instanceof Error && e.message ? e.message : 'create failed';
    }
  });
  if (sending.length === 0) return errors;
  const answer = await runDocument(submitDocument(sending.map((s) => s.args)));
  const sent = rowErrors(answer, 'r', sending.length, 'create failed');
  sending.forEach((s, k) => (errors[s.row] = sent[k] ?? 'create failed'));
  return errors;
}
