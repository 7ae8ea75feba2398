/** What the routing screen reads: every list in full (paged), in parallel. */
import { parseCalendarDate, type CalendarDate } from '../../domain/calendar-date';
import { listAll } from '../../shared/data/list-all';
import { model } from '../../shared/data/client';
import { needsRouting, routingSuggestions, type CatalogueRecord } from './routing-rules';
import type { RoutingSuggestion } from './routing-rules';

export interface QueueRow {
  id: string;
  displayId: string;
  status: string | null;
  requesterName: string | null;
  sourceText: string;
  initialResponseDue: string | null;
  substantiveResponseDue: string | null;
  workOrderStatuses: (string | null)[];
}

export interface TriageData {
  rows: QueueRow[];
  departments: { id: string; name: string; slug: string | null }[];
  catalogue: CatalogueRecord[];
  suggestions: RoutingSuggestion[];
}

/** The request's legal deadline: the substantive response date, else the first response date. */
export const legalDeadline = (row: QueueRow): CalendarDate | null =>
  parseCalendarDate(row.substantiveResponseDue) ??
  parseCalendarDate(row.initialResponseDue) ??
  null;

interface RequestSource {
  id: string;
  displayId?: string | null;
  status?: string | null;
  requesterName?: string | null;
  sourceText?: string | null;
  initialResponseDue?: string | null;
  substantiveResponseDue?: string | null;
}

/** The queue: requests that still need routing, soonest first response first. */
export function queueRows(
  requests: readonly RequestSource[],
  workOrders: readonly { requestId: string; status?: string | null }[],
): QueueRow[] {
  const byRequest = new Map<string, (string | null)[]>();
  for (const wo of workOrders) {
    const list = byRequest.get(wo.requestId) ?? [];
    list.push(wo.status ?? null);
    byRequest.set(wo.requestId, list);
  }
  return requests
    .map((r) => ({
      id: r.id,
      displayId: r.displayId ?? r.id,
      status: r.status ?? null,
      requesterName: r.requesterName ?? null,
      sourceText: r.sourceText ?? '',
      initialResponseDue: r.initialResponseDue ?? null,
      substantiveResponseDue: r.substantiveResponseDue ?? null,
      workOrderStatuses: byRequest.get(r.id) ?? [],
    }))
    .filter((r) => needsRouting(r.status, r.workOrderStatuses))
    .sort((a, b) => (a.initialResponseDue ?? '9999').localeCompare(b.initialResponseDue ?? '9999'));
}

export async function loadTriage(): Promise<TriageData> {
  const [requests, departments, records, suggestions, workOrders] = await Promise.all([
    listAll((o) =>
      model('Request').list({
        ...o,
        selectionSet: [
          'id',
          'displayId',
          'status',
          'requesterName',
          'sourceText',
          'initialResponseDue',
          'substantiveResponseDue',
        ],
      }),
    ),
    listAll((o) => model('Department').list({ ...o, selectionSet: ['id', 'name', 'slug'] })),
    listAll((o) =>
      model('DeptRecord').list({ ...o, selectionSet: ['deptId', 'name', 'keywords'] }),
    ),
    listAll((o) =>
      model('Suggestion').list({
        ...o,
        filter: { kind: { eq: 'routing-below-gate' }, state: { eq: 'open' } },
        selectionSet: ['id', 'requestId', 'contentJson', 'provenanceJson'],
      }),
    ),
    listAll((o) => model('WorkOrder').list({ ...o, selectionSet: ['requestId', 'status'] })),
  ]);
  return {
    rows: queueRows(requests, workOrders),
    departments: departments.map((d) => ({ id: d.id, name: d.name, slug: d.slug ?? null })),
    catalogue: records.map((r) => ({
      deptId: r.deptId,
      name: r.name,
      keywords: (r.keywords ?? []).filter((k): k is string => typeof k === 'string'),
    })),
    suggestions: routingSuggestions(suggestions),
  };
}
