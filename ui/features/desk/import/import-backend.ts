/**
 * The bulk import's backend calls: the keys of the requests already held, and
 * creating one request per ready row through the intake operation, which
 * computes every deadline on the server from the original arrival. Rows go
 * out in groups, one call per row in one request, run by the server in order.
 */
import { callEach } from '../../../shared/data/aliased-calls';
import { dataClient, model, type DataClient } from '../../../shared/data/client';
import { listAll } from '../../../shared/data/list-all';
import { instantDate, localToInstant } from '../../../domain/time-zone';
import { displayIdFromAllocation, displayIdYear } from '../intake/display-id';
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

/** The GraphQL types of the arguments an import sends, as the schema declares them. */
export const SUBMIT_REQUEST_ARGS = {
  displayId: 'String',
  status: 'String',
  requesterName: 'String!',
  requesterEmail: 'String',
  requesterId: 'ID',
  requesterType: 'String',
  channel: 'String',
  sourceText: 'String',
  arrivalAt: 'AWSDateTime',
  clockEventsJson: 'AWSJSON',
  appealed: 'Boolean',
} as const;
export const ALLOCATE_DISPLAY_ID_ARGS = { year: 'String!' } as const;

type SubmitArgs = {
  [K in keyof typeof SUBMIT_REQUEST_ARGS]?: string | boolean | null;
};

/** The `submitRequest` arguments of one row; the server starts its clock at `arrivalAt`. */
export function submitArgs(value: ImportValue, displayId: string, zone: string): SubmitArgs {
  return {
    displayId,
    status: 'intake',
    requesterName: value.requesterName,
    ...(value.requesterEmail ? { requesterEmail: value.requesterEmail } : {}),
    // Sent as null: an imported request links no requester profile.
    requesterId: null,
    requesterType: value.requesterType,
    channel: value.channel,
    sourceText: value.sourceText,
    arrivalAt: localToInstant(value.arrivalDate, minutesOf(value.arrivalTime), zone),
    clockEventsJson: '[]',
    appealed: false,
  };
}

/**
 * Creates a group of imported requests, in order, in one request (two when some rows need a new
 * number: the numbers are handed out first, in row order, exactly as at intake). Answers per row
 * null once created, else why not.
 */
export async function importRequests(
  values: readonly ImportValue[],
  zone: string,
  client: DataClient = dataClient(),
): Promise<(string | null)[]> {
  const numbered: (string | { error: string })[] = values.map((v) => v.displayId ?? '');
  const unnumbered = values.flatMap((v, i) => (v.displayId ? [] : [i]));
  const years = unnumbered.map((i) => displayIdYear(values[i]?.arrivalDate ?? ''));
  const allocations = await callEach(
    client,
    'allocateDisplayId',
    ALLOCATE_DISPLAY_ID_ARGS,
    '',
    years.map((year) => ({ year })),
    'id allocation failed',
  );
  unnumbered.forEach((row, k) => {
    const answer = allocations[k];
    const year = years[k] ?? '';
    if (!answer || !answer.ok) {
      numbered[row] = { error: answer && !answer.ok ? answer.error : 'id allocation failed' };
      return;
    }
    const id = displayIdFromAllocation(year, answer.data);
    numbered[row] = id.ok ? id.displayId : { error: id.error };
  });

  const sending = values.flatMap((v, i) => {
    const id = numbered[i];
    return typeof id === 'string' ? [{ row: i, args: submitArgs(v, id, zone) }] : [];
  });
  const created = await callEach(
    client,
    'submitRequest',
    SUBMIT_REQUEST_ARGS,
    'id',
    sending.map((s) => s.args),
    'create failed',
  );
  const results: (string | null)[] = numbered.map((id) =>
    typeof id === 'string' ? 'no answer for this row' : id.error,
  );
  sending.forEach((s, k) => {
    const answer = created[k];
    results[s.row] = answer ? (answer.ok ? null : answer.error) : 'no answer for this row';
  });
  return results;
}
