/**
 * What the review screens read, on entry and after every change: files,
 * requests, work orders, department names, the exemption options and the open
 * suggestions; once per visit, the session and the agency's switches.
 */
import { model } from '../../shared/data/client';
import { listAll } from '../../shared/data/list-all';
import {
  departmentNames,
  loadTenant,
  currentUserName,
  currentUserNames,
} from '../../shared/data/tenant-context';
import { buildExemptionCatalog, type ExemptionEntry } from '../../domain/exemption-catalog';
import { previewTypeSet } from '../../domain/review/file-action-gate';
import type { QueueContext, RequestMeta } from '../../domain/review/review-queue';
import {
  reviewAiSwitches,
  suggestionsByFile,
  type ExemptionSuggestion,
  type PiiSuggestion,
} from '../../domain/review/suggestions';
import { readSession } from '../../shared/session/read-session';
import { checked } from '../../shared/data/backend-call';
import { may } from '../../domain/permissions';

export const FILE_FIELDS = [
  'id',
  'requestId',
  'workOrderId',
  'name',
  'uploadedBy',
  'createdAt',
  'contentHash',
  'contentType',
  'size',
  'state',
  'pairedRedactedId',
  'pairedOriginalId',
  'legalHold',
  'exemptions',
  'decidedBy',
  'decidedAt',
  'parentFileId',
  'channel',
  'containerState',
  'containerError',
  'containerChildCount',
  'containerItemKind',
  'threadMetaJson',
  'piiReview',
  'legalReview',
  'containsExempt',
  'scanState',
] as const;

export interface ReviewFile {
  id: string;
  requestId: string;
  workOrderId?: string | null;
  name: string;
  uploadedBy?: string | null;
  createdAt?: string | null;
  contentHash?: string | null;
  contentType?: string | null;
  size?: number | null;
  state?: string | null;
  pairedRedactedId?: string | null;
  legalHold?: boolean | null;
  exemptions?: (string | null)[] | null;
  decidedBy?: string | null;
  decidedAt?: string | null;
  parentFileId?: string | null;
  channel?: string | null;
  containerState?: string | null;
  containerError?: string | null;
  containerChildCount?: number | null;
  containerItemKind?: string | null;
  threadMetaJson?: unknown;
  scanState?: string | null;
  piiReview?: boolean | null;
  legalReview?: boolean | null;
  containsExempt?: boolean | null;
}

export interface ReviewData {
  files: ReviewFile[];
  ctx: QueueContext;
  options: ExemptionEntry[];
  pii: Map<string, PiiSuggestion>;
  exemption: Map<string, ExemptionSuggestion>;
  /** The mailbox or archive, when the data was read for one (null: not found). */
  container?: ReviewFile | null;
}

export interface Viewer {
  userName: string | null;
  /** Every name the viewer goes by; decisions record the user id, not the sign-in name. */
  names?: readonly string[];
  isRao: boolean;
  mayRescan: boolean;
  ai: { pii: boolean; exemption: boolean };
  previewTypes: Set<string>;
}

export const NO_VIEWER: Viewer = {
  userName: null,
  isRao: false,
  mayRescan: false,
  ai: { pii: false, exemption: false },
  previewTypes: previewTypeSet(null),
};

/** Session and agency facts; a failure leaves the optional features off. */
export async function loadViewer(): Promise<Viewer> {
  try {
    const [session, tenant, userName, names] = await Promise.all([
      readSession(),
      loadTenant(),
      currentUserName(),
      currentUserNames(),
    ]);
    const roles: readonly string[] = session.roles;
    return {
      userName,
      names,
      isRao: roles.includes('rao'),
      mayRescan: may(roles, 'rescanFile'),
      ai: reviewAiSwitches(tenant?.aiConfigJson),
      previewTypes: previewTypeSet(tenant?.supportedPreviewTypesJson),
    };
  } catch (error) {
    console.warn('[review] session facts could not be read', error);
    return NO_VIEWER;
  }
}

/** Every file (or one container's children) with the lookups the cards need. */
export async function loadReviewData(containerId?: string): Promise<ReviewData> {
  const filesOf = (filter: object) =>
    listAll((o) => model('FileNode').list({ ...o, filter, selectionSet: FILE_FIELDS })) as Promise<
      ReviewFile[]
    >;
  const [files, requests, workOrders, deptNames, agencyExemptions, suggestions] = await Promise.all(
    [
      containerId ? filesOf({ parentFileId: { eq: containerId } }) : filesOf({}),
      listAll((o) =>
        model('Request').list({
          ...o,
          selectionSet: [
            'id',
            'displayId',
            'status',
            'requesterName',
            'substantiveResponseDue',
            'initialResponseDue',
          ],
        }),
      ),
      listAll((o) => model('WorkOrder').list({ ...o, selectionSet: ['id', 'deptId'] })),
      departmentNames(),
      listAll((o) =>
        model('Exemption').list({
          ...o,
          selectionSet: ['id', 'label', 'citation', 'notes', 'letterParagraph', 'active'],
        }),
      ),
      listAll((o) =>
        model('Suggestion').list({
          ...o,
          filter: {
            and: [
              { state: { eq: 'open' } },
              { or: [{ kind: { eq: 'pii' } }, { kind: { eq: 'exemption' } }] },
            ],
          },
          selectionSet: ['id', 'kind', 'targetKind', 'targetId', 'contentJson', 'provenanceJson'],
        }),
      ),
    ],
  );
  const requestMeta = new Map<string, RequestMeta>();
  for (const r of requests) {
    requestMeta.set(r.id, {
      displayId: r.displayId || r.id,
      status: r.status ?? '',
      requesterName: r.requesterName ?? '',
      responseDue: r.substantiveResponseDue || r.initialResponseDue || null,
    });
  }
  const { pii, exemption } = suggestionsByFile(suggestions);
  const container = containerId
    ? ((checked(
        await model('FileNode').get({ id: containerId }, { selectionSet: FILE_FIELDS }),
        'load failed',
      ) ?? null) as ReviewFile | null)
    : undefined;
  return {
    container,
    files,
    ctx: {
      requests: requestMeta,
      workOrderDept: new Map(workOrders.map((w) => [w.id, w.deptId ?? ''])),
      deptNames,
    },
    options: buildExemptionCatalog(
      agencyExemptions.map((e) => ({ ...e, label: e.label ?? '', citation: e.citation ?? '' })),
    ),
    pii,
    exemption,
  };
}

/** Decided files with a content hash, across all requests, for reusing a decision. */
export async function loadDecidedFiles(): Promise<ReviewFile[]> {
  return (await listAll((o) =>
    model('FileNode').list({
      ...o,
      filter: { or: [{ state: { eq: 'cleared' } }, { state: { eq: 'withheld' } }] },
      selectionSet: FILE_FIELDS,
    }),
  )) as ReviewFile[];
}
