/**
 * The bulk import's backend calls: the keys of the requests already held, and
 * creating one request per ready row through the intake operation, which
 * computes every deadline on the server from the original arrival.
 */
import { model } from '../../domain/backend/client';
import { listAll } from '../../domain/backend/list-all';
import { instantDate, localToInstant } from '../../domain/time-zone';
import { allocateRequestNumber } from '../intake/intake-backend';
import { callMutation } from '../shared/backend-call';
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

/** Creates one imported request; the server starts its clock at `arrivalAt`. */
export async function importRequest(value: ImportValue, zone: string): Promise<void> {
  const displayId = value.displayId ?? (await allocateRequestNumber(value.arrivalDate));
  await callMutation(
    'submitRequest',
    {
      displayId,
      status: 'intake',
      requesterName: value.requesterName,
      ...(value.requesterEmail ? { requesterEmail: value.requesterEmail } : {}),
      requesterType: value.requesterType,
      channel: value.channel,
      sourceText: value.sourceText,
      arrivalAt: localToInstant(value.arrivalDate, minutesOf(value.arrivalTime), zone),
      clockEventsJson: '[]',
      appealed: false,
    },
    'create failed',
  );
}
