/** What the request timeline reads: the request, its work orders, events, appeals and letters. */
import { checked } from '../../../shared/data/backend-call';
import { model } from '../../../shared/data/client';
import { listAll } from '../../../shared/data/list-all';
import {
  departmentNames,
  loadTenant,
  type TenantRecord,
} from '../../../shared/data/tenant-context';
import type {
  TimelineAppeal,
  TimelineEvent,
  TimelineLetter,
  TimelineRequest,
  TimelineWorkOrder,
} from '../../../domain/request-timeline';

export interface TimelineData {
  request: TimelineRequest;
  workOrders: TimelineWorkOrder[];
  events: TimelineEvent[];
  appeals: TimelineAppeal[];
  letters: TimelineLetter[];
  departments: Map<string, string>;
  tenant: TenantRecord | null;
}

/** Everything the timeline draws; null when the request does not exist for us. */
export async function loadTimeline(id: string): Promise<TimelineData | null> {
  const [request, departments, tenant] = await Promise.all([
    model('Request')
      .get(
        { id },
        {
          selectionSet: ['id', 'displayId', 'arrivalAt', 'clockStateJson', 'clockEventsJson'],
        },
      )
      .then((answer) => checked(answer, 'load failed')),
    departmentNames(),
    loadTenant(),
  ]);
  if (!request) return null;
  const [workOrders, events, appeals, letters] = await Promise.all([
    listAll(
      (o) =>
        model('WorkOrder').list({
          ...o,
          filter: { requestId: { eq: id } },
          selectionSet: [
            'id',
            'deptId',
            'sequence',
            'status',
            'internalDue',
            'createdAt',
            'updatedAt',
          ],
        }),
      'work orders failed',
    ),
    listAll((o) =>
      model('Event').listEventsByRequest(
        { requestId: id },
        { ...o, selectionSet: ['type', 'occurredAt'] },
      ),
    ),
    listAll(
      (o) =>
        model('Appeal').list({
          ...o,
          filter: { requestId: { eq: id } },
          selectionSet: ['receivedAt', 'determinedAt', 'determinationKind'],
        }),
      'appeals failed',
    ),
    listAll((o) =>
      model('Letter').list({
        ...o,
        filter: { requestId: { eq: id } },
        selectionSet: ['sentAt', 'kind', 'subject'],
      }),
    ),
  ]);
  return { request, workOrders, events, appeals, letters, departments, tenant };
}
