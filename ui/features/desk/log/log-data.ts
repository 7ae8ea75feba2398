/**
 * What the request log reads: the requests page by page (so the first rows show while the rest
 * arrive), every work order's department, the department names and the agency's record.
 */
import { PAGE_SIZE, listAll } from '../../../shared/data/list-all';
import { throwOnErrors } from '../../../shared/data/errors';
import { model } from '../../../shared/data/client';
import {
  departmentNames,
  loadTenant,
  type TenantRecord,
} from '../../../shared/data/tenant-context';
import {
  LOG_REQUEST_FIELDS,
  type LogRequestSource,
  type LogWorkOrderSource,
} from '../../../domain/request-log';

export interface LogSupport {
  workOrders: LogWorkOrderSource[];
  departments: Map<string, string>;
  tenant: TenantRecord | null;
}

/** Work orders, department names and the tenant, read together. */
export async function loadLogSupport(): Promise<LogSupport> {
  const [workOrders, departments, tenant] = await Promise.all([
    listAll((o) => model('WorkOrder').list({ ...o, selectionSet: ['requestId', 'deptId'] })),
    departmentNames(),
    loadTenant(),
  ]);
  return { workOrders, departments, tenant };
}

/**
 * Reads every request, handing each page to `onPage` as it arrives. Stops quietly once
 * `cancelled` says so (the screen was left).
 */
export async function readLogRequests(
  onPage: (page: LogRequestSource[], done: boolean) => void,
  cancelled: () => boolean,
): Promise<void> {
  let nextToken: string | undefined;
  do {
    const answer = await model('Request').list({
      limit: PAGE_SIZE,
      ...(nextToken ? { nextToken } : {}),
      selectionSet: LOG_REQUEST_FIELDS,
    });
    if (cancelled()) return;
    throwOnErrors(answer.errors, 'list failed');
    nextToken = answer.nextToken ?? undefined;
    onPage(answer.data ?? [], !nextToken);
  } while (nextToken);
}
