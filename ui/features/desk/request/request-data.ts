/**
 * Everything the request page reads, each time it opens and after every
 * action: the request, its work orders, appeals, fees, releasable files,
 * release packages and activity events.
 */
import { model, type RelatedLists } from '../../../shared/data/client';
import { listAll } from '../../../shared/data/list-all';
import type { Request } from '../../../domain/records';
import { checked } from '../../../shared/data/backend-call';
import type { FeeRowSource } from './fee-rows';
import {
  releasableFiles,
  sortPackages,
  type PackageSource,
  type ReleasableSource,
} from './release-rows';
import { sortBranches, type BranchSource } from './work-orders-panel';

export interface RequestRecord {
  id: string;
  displayId: string;
  status?: string | null;
  requesterName?: string | null;
  requesterType?: string | null;
  requesterId?: string | null;
  requesterEmail?: string | null;
  channel?: string | null;
  sourceText?: string | null;
  arrivalAt?: string | null;
  clockStateJson?: unknown;
  clockEventsJson?: unknown;
  clockVersion: number;
  customFieldsJson?: unknown;
  legalHold: boolean;
  /** The officer who has the request: a member's user id (older records: a sign-in name). */
  assignedRao?: string | null;
}

export interface AppealSource {
  id: string;
  receivedAt?: string | null;
  status?: string | null;
  contested?: string | null;
  determinationKind?: string | null;
  determinationReason?: string | null;
}

export interface ActivityEvent {
  id: string;
  type: string;
  occurredAt?: string | null;
  actor?: string | null;
}

export interface RequestBundle {
  request: RequestRecord;
  workOrders: BranchSource[];
  appeals: AppealSource[];
  fees: FeeRowSource[];
  files: ReleasableSource[];
  packages: PackageSource[];
  events: ActivityEvent[];
  /** When these lists were read: a package counts as expired by this moment. */
  loadedAt: Date;
}

type StoredRequest = Request & RelatedLists<'Request'>;

const FILE_FIELDS = [
  'id',
  'name',
  'state',
  'pairedRedactedId',
  'legalHold',
  'reopenedByAppealId',
  'channel',
  'scanState',
] as const;
const PACKAGE_FIELDS = [
  'id',
  'status',
  'fileCount',
  'deliveredTo',
  'sentAt',
  'lastDownloadedAt',
  'downloadCount',
  'expiresAt',
  'publishedToLibrary',
] as const;

function workOrdersOf(stored: StoredRequest): Promise<BranchSource[]> {
  const related = stored.workOrders;
  if (typeof related === 'function')
    return listAll((o) => related.call(stored, o.nextToken ? { nextToken: o.nextToken } : {}));
  return listAll((o) =>
    model('WorkOrder').list({ ...o, filter: { requestId: { eq: stored.id } } }),
  );
}

async function appealsOf(stored: StoredRequest): Promise<AppealSource[]> {
  const related = stored.appeals;
  if (typeof related === 'function')
    return checked(await related.call(stored), 'list failed') ?? [];
  return listAll((o) => model('Appeal').list({ ...o, filter: { requestId: { eq: stored.id } } }));
}

/** The request and its lists, or null when it does not exist (or is not visible). */
export async function loadRequestBundle(id: string): Promise<RequestBundle | null> {
  const stored = checked(await model('Request').get({ id }), 'load failed');
  if (!stored) return null;
  const request: RequestRecord = {
    ...stored,
    displayId: stored.displayId || '—',
    clockVersion: stored.clockVersion ?? 0,
    legalHold: stored.legalHold ?? false,
  };
  const [workOrders, appeals, fees, files, packages, events] = await Promise.all([
    workOrdersOf(stored),
    appealsOf(stored),
    listAll((o) =>
      model('Fee').listFeesByRequest(
        { requestId: id },
        {
          ...o,
          selectionSet: [
            'id',
            'amountCents',
            'status',
            'lineItemsJson',
            'demandedAt',
            'paidAt',
            'note',
          ],
        },
      ),
    ),
    listAll((o) =>
      model('FileNode').list({
        ...o,
        filter: { requestId: { eq: id } },
        selectionSet: FILE_FIELDS,
      }),
    ),
    listAll((o) =>
      model('ReleasePackage').listReleasesByRequest(
        { requestId: id },
        { ...o, selectionSet: PACKAGE_FIELDS },
      ),
    ),
    listAll((o) =>
      model('Event').listEventsByRequest(
        { requestId: id },
        { ...o, selectionSet: ['id', 'type', 'occurredAt', 'actor'] },
      ),
    ),
  ]);
  return {
    loadedAt: new Date(),
    request,
    workOrders: sortBranches(workOrders),
    appeals: [...appeals].sort((a, b) => (a.receivedAt ?? '').localeCompare(b.receivedAt ?? '')),
    fees,
    files: releasableFiles(files),
    packages: sortPackages(packages),
    events: [...events].sort((a, b) => (b.occurredAt ?? '').localeCompare(a.occurredAt ?? '')),
  };
}
