/**
 * What the desk reads when it opens. Every list is read in full (paged);
 * the tenant record comes separately so a slow or failed read of it only
 * leaves the default calendar in place.
 */
import { listAll } from '../../../shared/data/list-all';
import { model } from '../../../shared/data/client';
import { OPEN_ITEM_FIELDS, type OpenItemSource } from '../../../domain/open-items';
import type { Fee } from '../../../domain/records';
import type { DeskDepartment, DeskWorkOrder } from './department-rows';

export interface DeskData {
  requests: OpenItemSource[];
  workOrders: DeskWorkOrder[];
  departments: DeskDepartment[];
  fees: Pick<Fee, 'status' | 'amountCents'>[];
}

/** The desk's lists, read in parallel; any failure fails the whole load. */
export async function loadDesk(tenantId: string | null): Promise<DeskData> {
  const [requests, workOrders, departments, fees] = await Promise.all([
    listAll((o) => model('Request').list({ ...o, selectionSet: OPEN_ITEM_FIELDS })),
    listAll((o) =>
      model('WorkOrder').list({
        ...o,
        selectionSet: ['id', 'requestId', 'deptId', 'status', 'internalDue'],
      }),
    ),
    listAll((o) => model('Department').list({ ...o, selectionSet: ['id', 'name'] })),
    tenantId
      ? listAll((o) =>
          model('Fee').listFeesByTenant(
            { tenantId },
            { ...o, selectionSet: ['status', 'amountCents'] },
          ),
        )
      : Promise.resolve([]),
  ]);
  return { requests, workOrders, departments, fees };
}
