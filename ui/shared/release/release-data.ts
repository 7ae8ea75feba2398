/** What the release screens read: the queue's lists and one request's release material. */
import { listAll } from '../data/list-all';
import { model } from '../data/client';
import type {
  QueuePackage,
  QueueRequest,
  QueueFile,
  QueueWorkOrder,
} from '../../domain/release-queue';

export interface QueueData {
  requests: QueueRequest[];
  files: QueueFile[];
  workOrders: QueueWorkOrder[];
  packages: QueuePackage[];
}

export async function loadReleaseQueue(): Promise<QueueData> {
  const [requests, files, workOrders, packages] = await Promise.all([
    listAll((o) =>
      model('Request').list({
        ...o,
        selectionSet: [
          'id',
          'displayId',
          'status',
          'requesterName',
          'requesterEmail',
          'initialResponseDue',
          'substantiveResponseDue',
        ],
      }),
    ),
    listAll((o) =>
      model('FileNode').list({
        ...o,
        selectionSet: ['requestId', 'state', 'pairedRedactedId', 'decidedAt', 'createdAt'],
      }),
    ),
    listAll((o) => model('WorkOrder').list({ ...o, selectionSet: ['requestId', 'status'] })),
    listAll((o) => model('ReleasePackage').list(o)),
  ]);
  return { requests, files, workOrders, packages };
}

export interface AssembleFile {
  id: string;
  name: string;
  state: string;
  legalHold: boolean;
  reopenedByAppealId: string | null;
  channel: string | null;
  pairedRedactedId: string | null;
  /** `skipped`: stored while the server had no virus signatures ("not scanned"). */
  scanState: string | null;
}

export interface AssembleFee {
  id: string;
  amountCents: number;
  status: string;
}

export interface AssembleAppeal {
  id: string;
  status: string | null;
  determinationKind: string | null;
}

export interface AssemblePackage {
  id: string;
  status: string | null;
}

export interface AssembleData {
  files: AssembleFile[];
  fees: AssembleFee[];
  appeals: AssembleAppeal[];
  packages: AssemblePackage[];
}

/** One request's files, fees, appeals and packages, for assembling a package. */
export async function loadAssembleData(requestId: string): Promise<AssembleData> {
  const [files, fees, appeals, packages] = await Promise.all([
    listAll((o) =>
      model('FileNode').list({
        ...o,
        filter: { requestId: { eq: requestId } },
        selectionSet: [
          'id',
          'name',
          'state',
          'legalHold',
          'reopenedByAppealId',
          'channel',
          'pairedRedactedId',
          'scanState',
        ],
      }),
    ),
    listAll((o) => model('Fee').listFeesByRequest({ requestId }, o)),
    listAll((o) => model('Appeal').list({ ...o, filter: { requestId: { eq: requestId } } })),
    listAll((o) => model('ReleasePackage').listReleasesByRequest({ requestId }, o)),
  ]);
  return {
    files: files.map((f) => ({
      id: f.id,
      name: f.name ?? '',
      state: f.state ?? '',
      legalHold: f.legalHold === true,
      reopenedByAppealId: f.reopenedByAppealId ?? null,
      channel: f.channel ?? null,
      pairedRedactedId: f.pairedRedactedId ?? null,
      scanState: f.scanState ?? null,
    })),
    fees: fees.map((f) => ({ id: f.id, amountCents: f.amountCents ?? 0, status: f.status ?? '' })),
    appeals: appeals.map((a) => ({
      id: a.id,
      status: a.status ?? null,
      determinationKind: a.determinationKind ?? null,
    })),
    packages: packages.map((p) => ({ id: p.id, status: p.status ?? null })),
  };
}
