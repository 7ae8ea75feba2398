/** The records the storage screen sums up, loaded in parallel. */
import { listAll } from '../../../shared/data/list-all';
import { model } from '../../../shared/data/client';
import { loadTenant } from '../../../shared/data/tenant-context';
import type {
  StorageFile,
  StoragePolicy,
  StorageRequest,
  StorageWorkOrder,
} from '../../../domain/storage-summary';

export interface StorageInputs {
  files: StorageFile[];
  requests: StorageRequest[];
  workOrders: StorageWorkOrder[];
  departmentNames: Map<string, string>;
  policy: StoragePolicy;
}

export async function loadStorageInputs(): Promise<StorageInputs> {
  const [files, requests, workOrders, departments, tenant] = await Promise.all([
    listAll((o) =>
      model('FileNode').list({
        ...o,
        selectionSet: ['size', 'requestId', 'workOrderId', 'state', 'purgedAt', 'legalHold'],
      }),
    ),
    listAll((o) =>
      model('Request').list({
        ...o,
        selectionSet: ['id', 'displayId', 'status', 'closedAt', 'legalHold'],
      }),
    ),
    listAll((o) => model('WorkOrder').list({ ...o, selectionSet: ['id', 'deptId'] })),
    listAll((o) => model('Department').list({ ...o, selectionSet: ['id', 'name'] })),
    loadTenant(),
  ]);
  return {
    files,
    requests,
    workOrders,
    departmentNames: new Map(departments.map((d) => [d.id, d.name])),
    policy: {
      custodyMode: tenant?.custodyMode ?? null,
      retentionDays: tenant?.retentionDays ?? null,
      legalHold: tenant?.legalHold ?? null,
    },
  };
}
