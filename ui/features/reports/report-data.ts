/**
 * What the scorecard and the board packet read: every request, appeal,
 * file, work order and fee of the agency (each list in full, in parallel),
 * with the department names. The tenant record comes separately.
 */
import { model } from '../../shared/data/client';
import { listAll } from '../../shared/data/list-all';
import { departmentNames } from '../../shared/data/tenant-context';
import type { PacketAppeal, PacketFee, PacketWorkOrder } from '../../domain/reports/board-packet';
import type { ScoredFile, ScoredRequest } from '../../domain/reports/scorecard';

export interface ReportRecords {
  requests: ScoredRequest[];
  appeals: PacketAppeal[];
  files: ScoredFile[];
  workOrders: PacketWorkOrder[];
  fees: PacketFee[];
  departments: Map<string, string>;
}

export const REQUEST_FIELDS = [
  'id',
  'status',
  'arrivalAt',
  'substantiveResponseDue',
  'initialResponseDue',
  'clockStateJson',
] as const;

/** The scorecard's lists; the board packet adds work orders, fees and department names. */
export async function loadReportRecords(
  tenantId: string | null,
  withPacket: boolean,
): Promise<ReportRecords> {
  const [requests, appeals, files, workOrders, fees, departments] = await Promise.all([
    listAll((o) => model('Request').list({ ...o, selectionSet: REQUEST_FIELDS })),
    listAll((o) =>
      model('Appeal').list({
        ...o,
        selectionSet: ['requestId', 'status', 'determinationKind', 'contested'],
      }),
    ),
    listAll((o) =>
      model('FileNode').list({ ...o, selectionSet: ['requestId', 'state', 'exemptions'] }),
    ),
    withPacket
      ? listAll((o) =>
          model('WorkOrder').list({
            ...o,
            selectionSet: ['requestId', 'deptId', 'status', 'internalDue'],
          }),
        )
      : Promise.resolve([]),
    withPacket && tenantId
      ? listAll((o) =>
          model('Fee').listFeesByTenant(
            { tenantId },
            { ...o, selectionSet: ['requestId', 'status', 'amountCents', 'lineItemsJson'] },
          ),
        )
      : Promise.resolve([]),
    withPacket ? departmentNames() : Promise.resolve(new Map<string, string>()),
  ]);
  return { requests, appeals, files, workOrders, fees, departments };
}
