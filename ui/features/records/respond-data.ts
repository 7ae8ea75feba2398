/** What the department workspace reads: the session's scope, then every list in parallel. */
import { listAll } from '../../shared/data/list-all';
import { model } from '../../shared/data/client';
import { departmentNames } from '../../shared/data/tenant-context';
import { readSession } from '../../shared/session/read-session';
import type { AssignmentView } from './assignment-rules';

export interface Assignment extends AssignmentView {
  returnSpecInstructions: string | null;
  returnSpecJson: unknown;
  noResponsiveRecords: boolean;
  whereSearchedAttestation: string | null;
  recordsProvidedAttestation: string | null;
  bounceReason: string | null;
}

export interface AssignmentFile {
  id: string;
  workOrderId: string | null;
  name: string;
  state: string | null;
  piiReview: boolean;
  legalReview: boolean;
  containsExempt: boolean;
  scanState: string | null;
}

export interface AssignmentRequest {
  id: string;
  displayId: string;
  sourceText: string;
  requesterName: string | null;
  initialResponseDue: string | null;
  substantiveResponseDue: string | null;
}

export interface RespondData {
  scope: string[] | null;
  orders: Assignment[];
  files: AssignmentFile[];
  requests: Map<string, AssignmentRequest>;
  departments: Map<string, string>;
}

export async function loadAssignments(): Promise<RespondData> {
  const session = await readSession();
  const [orders, requests, files, departments] = await Promise.all([
    listAll((o) =>
      model('WorkOrder').list({
        ...o,
        selectionSet: [
          'id',
          'requestId',
          'deptId',
          'status',
          'internalDue',
          'returnSpecInstructions',
          'returnSpecJson',
          'updatedAt',
          'noResponsiveRecords',
          'whereSearchedAttestation',
          'recordsProvidedAttestation',
          'bounceReason',
        ],
      }),
    ),
    listAll((o) =>
      model('Request').list({
        ...o,
        selectionSet: [
          'id',
          'displayId',
          'sourceText',
          'requesterName',
          'substantiveResponseDue',
          'initialResponseDue',
        ],
      }),
    ),
    listAll((o) =>
      model('FileNode').list({
        ...o,
        selectionSet: [
          'id',
          'workOrderId',
          'name',
          'state',
          'piiReview',
          'legalReview',
          'containsExempt',
          'scanState',
        ],
      }),
    ),
    departmentNames(),
  ]);
  return {
    scope: session.deptScope,
    orders: orders.map((o) => ({
      id: o.id,
      requestId: o.requestId,
      deptId: o.deptId,
      status: o.status ?? null,
      internalDue: o.internalDue ?? null,
      updatedAt: o.updatedAt ?? null,
      returnSpecInstructions: o.returnSpecInstructions ?? null,
      returnSpecJson: o.returnSpecJson ?? null,
      noResponsiveRecords: o.noResponsiveRecords === true,
      whereSearchedAttestation: o.whereSearchedAttestation ?? null,
      recordsProvidedAttestation: o.recordsProvidedAttestation ?? null,
      bounceReason: o.bounceReason ?? null,
    })),
    files: files.map((f) => ({
      id: f.id,
      workOrderId: f.workOrderId ?? null,
      name: f.name,
      state: f.state ?? null,
      piiReview: f.piiReview === true,
      legalReview: f.legalReview === true,
      containsExempt: f.containsExempt === true,
      scanState: f.scanState ?? null,
    })),
    requests: new Map(
      requests.map((r) => [
        r.id,
        {
          id: r.id,
          displayId: r.displayId ?? r.id,
          sourceText: r.sourceText ?? '',
          requesterName: r.requesterName ?? null,
          initialResponseDue: r.initialResponseDue ?? null,
          substantiveResponseDue: r.substantiveResponseDue ?? null,
        },
      ]),
    ),
    departments,
  };
}
