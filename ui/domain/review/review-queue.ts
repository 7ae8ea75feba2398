/**
 * The review queue's derived lists and list controls: containers with their
 * status texts, pending files, files waiting to be blacked out, document types,
 * the query, filters, sort, count line and deadline pill.
 */
import { REQUEST_STATUS_LABELS } from '../vocabularies';
import { storedSpelling } from '../status-machines';
import { containerSpelling } from './file-action-gate';

export interface QueueFile {
  id: string;
  requestId?: string | null;
  workOrderId?: string | null;
  name?: string | null;
  uploadedBy?: string | null;
  createdAt?: string | null;
  contentHash?: string | null;
  contentType?: string | null;
  size?: number | null;
  state?: string | null;
  pairedRedactedId?: string | null;
  parentFileId?: string | null;
  channel?: string | null;
  containerState?: string | null;
  containerError?: string | null;
  containerChildCount?: number | null;
  containerItemKind?: string | null;
  scanState?: string | null;
  decidedBy?: string | null;
}

export interface RequestMeta {
  displayId: string;
  status: string;
  requesterName: string;
  responseDue: string | null;
}

export interface ContainerRow<F extends QueueFile> {
  file: F;
  childCount: number;
  pendingChildren: F[];
  reviewedCount: number;
}

const byCreated = (a: QueueFile, b: QueueFile) =>
  (a.createdAt ?? '').localeCompare(b.createdAt ?? '');
const isPending = (f: QueueFile) => storedSpelling(f.state) === 'internal_pending_review';

export function isContainer(f: QueueFile): boolean {
  if (f.parentFileId) return false;
  const state = containerSpelling(f.containerState);
  return f.channel === 'container' || (state !== '' && state !== 'not-a-container');
}

export function containerRows<F extends QueueFile>(files: readonly F[]): ContainerRow<F>[] {
  const children = new Map<string, F[]>();
  for (const f of files) {
    if (!f.parentFileId) continue;
    const list = children.get(f.parentFileId);
    if (list) list.push(f);
    else children.set(f.parentFileId, [f]);
  }
  return files
    .filter(isContainer)
    .slice()
    .sort(byCreated)
    .map((file) => {
      const kids = children.get(file.id) ?? [];
      const childCount = file.containerChildCount ?? kids.length;
      const pendingChildren = kids
        .filter(isPending)
        .sort((a, b) => (a.name ?? '').localeCompare(b.name ?? ''));
      return {
        file,
        childCount,
        pendingChildren,
        reviewedCount: Math.max(0, childCount - pendingChildren.length),
      };
    });
}

export function pendingFiles<F extends QueueFile>(files: readonly F[]): F[] {
  return files.filter((f) => isPending(f) && !isContainer(f) && !f.parentFileId).sort(byCreated);
}

export function filesToBlackOut<F extends QueueFile>(files: readonly F[]): F[] {
  return files
    .filter((f) => storedSpelling(f.state) === 'needs_redaction' && !f.pairedRedactedId)
    .sort(byCreated);
}

export function releasableCount(files: readonly QueueFile[]): number {
  return files.filter((f) => {
    const s = storedSpelling(f.state);
    return (s === 'cleared' || s === 'redacted') && !f.pairedRedactedId;
  }).length;
}

export function containerStatusText(row: ContainerRow<QueueFile>): string {
  switch (containerSpelling(row.file.containerState)) {
    case 'pending':
      return 'waiting to unpack…';
    case 'exploding':
      return 'unpacking…';
    case 'streaming-queued':
      return 'processing a large file…';
    case 'exploded':
      return `${row.reviewedCount} of ${row.childCount} reviewed`;
    case 'unsupported-format':
      return "this kind of file can't be unpacked";
    case 'not-a-container':
      return 'not a mailbox or archive — review as a single file';
    case 'blocked-infected':
      return 'a virus was found — this file was not unpacked';
    case 'failed':
      return "couldn't be unpacked";
    default:
      return 'getting ready…';
  }
}

/** The re-extract button's label and whether it is disabled. */
export function reextractButton(
  containerState: string | null | undefined,
  running: boolean,
): { label: string; disabled: boolean } {
  const state = containerSpelling(containerState);
  if (running || state === 'pending' || state === 'exploding' || state === 'streaming-queued')
    return { label: 'Re-extracting…', disabled: true };
  return { label: state === 'exploded' ? 'Re-extract' : 'Extract', disabled: false };
}

export type DocType = 'pdf' | 'image' | 'email' | 'office' | 'text' | 'archive' | 'other';

export const DOC_TYPE_LABELS: Readonly<Record<DocType, string>> = {
  pdf: 'PDF',
  image: 'Image',
  email: 'Email',
  office: 'Office document',
  text: 'Text',
  archive: 'Archive',
  other: 'Other',
};

export const DOC_TYPES = Object.keys(DOC_TYPE_LABELS) as DocType[];

function extension(name: string | null | undefined): string {
  const n = name ?? '';
  const dot = n.lastIndexOf('.');
  return dot < 0 || dot === n.length - 1 ? '' : n.slice(dot + 1).toLowerCase();
}

export function docType(f: QueueFile): DocType {
  if (f.containerItemKind === 'message') return 'email';
  const type = (f.contentType ?? '').toLowerCase();
  const ext = extension(f.name);
  const has = (parts: string[]) => parts.some((p) => type.includes(p));
  if (type === 'application/pdf' || ext === 'pdf') return 'pdf';
  if (
    type.startsWith('image/') ||
    ['png', 'jpg', 'jpeg', 'gif', 'tif', 'tiff', 'bmp', 'webp'].includes(ext)
  )
    return 'image';
  if (
    type === 'message/rfc822' ||
    type === 'application/vnd.ms-outlook' ||
    ['eml', 'msg'].includes(ext)
  )
    return 'email';
  if (
    has(['officedocument', 'msword', 'ms-excel', 'ms-powerpoint', 'opendocument']) ||
    ['doc', 'docx', 'xls', 'xlsx', 'ppt', 'pptx', 'odt', 'ods', 'odp'].includes(ext)
  )
    return 'office';
  if (type.startsWith('text/') || ['txt', 'csv'].includes(ext)) return 'text';
  if (
    has(['zip', 'x-tar', 'gzip', 'x-7z', 'mbox', 'vnd.ms-outlook']) ||
    ['zip', 'tar', 'gz', '7z', 'rar', 'pst', 'mbox'].includes(ext)
  )
    return 'archive';
  return 'other';
}

export type SortKey = 'received' | 'deadline' | 'department';
export interface SortState {
  key: SortKey;
  dir: 'asc' | 'desc';
}
export interface Filters {
  status: string;
  requestId: string;
  docType: string;
  dept: string;
}
export const DEFAULT_SORT: SortState = { key: 'received', dir: 'asc' };
export const DEFAULT_FILTERS: Filters = {
  status: 'all',
  requestId: 'all',
  docType: 'all',
  dept: 'all',
};

/** Pressing a sort button: the active key flips, another starts ascending. */
export function nextSort(current: SortState, key: SortKey): SortState {
  if (current.key === key) return { key, dir: current.dir === 'asc' ? 'desc' : 'asc' };
  return { key, dir: 'asc' };
}

export interface QueueContext {
  requests: ReadonlyMap<string, RequestMeta>;
  /** work order id → department id */
  workOrderDept: ReadonlyMap<string, string>;
  deptNames: ReadonlyMap<string, string>;
}

export function deptKey(f: QueueFile, ctx: QueueContext): string {
  if (!f.workOrderId) return 'main';
  return ctx.workOrderDept.get(f.workOrderId) ?? '';
}

export function deptLabel(key: string, ctx: QueueContext): string {
  if (key === 'main') return 'Main request';
  return ctx.deptNames.get(key) ?? '—';
}

export function matchesQuery(f: QueueFile, query: string, ctx: QueueContext): boolean {
  const words = query.trim().toLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return true;
  const meta = f.requestId ? ctx.requests.get(f.requestId) : undefined;
  const hay = [
    f.name ?? '',
    meta?.displayId || f.requestId || '',
    meta?.requesterName ?? '',
    f.uploadedBy ?? '',
  ]
    .join(' ')
    .toLowerCase();
  return words.every((w) => hay.includes(w));
}

function passesFilters(f: QueueFile, filters: Filters, ctx: QueueContext): boolean {
  const meta = f.requestId ? ctx.requests.get(f.requestId) : undefined;
  if (filters.requestId !== 'all' && f.requestId !== filters.requestId) return false;
  if (filters.dept !== 'all' && deptKey(f, ctx) !== filters.dept) return false;
  if (filters.docType !== 'all' && docType(f) !== filters.docType) return false;
  if (filters.status !== 'all' && meta?.status !== filters.status) return false;
  return true;
}

/** Filters, then the query, then a stable sort. */
export function visibleFiles<F extends QueueFile>(
  files: readonly F[],
  controls: { filters: Filters; query: string; sort: SortState },
  ctx: QueueContext,
): F[] {
  const shown = files.filter(
    (f) => passesFilters(f, controls.filters, ctx) && matchesQuery(f, controls.query, ctx),
  );
  const sign = controls.sort.dir === 'asc' ? 1 : -1;
  const due = (f: F) => (f.requestId ? (ctx.requests.get(f.requestId)?.responseDue ?? null) : null);
  const compare = (a: F, b: F): number => {
    switch (controls.sort.key) {
      case 'received':
        return sign * (a.createdAt ?? '').localeCompare(b.createdAt ?? '');
      case 'deadline': {
        const da = due(a);
        const db = due(b);
        if (!da && !db) return 0;
        if (!da) return 1; // files without a due date always last
        if (!db) return -1;
        return sign * da.localeCompare(db);
      }
      case 'department':
        return (
          sign * deptLabel(deptKey(a, ctx), ctx).localeCompare(deptLabel(deptKey(b, ctx), ctx))
        );
    }
  };
  return shown
    .map((f, i) => ({ f, i }))
    .sort((x, y) => compare(x.f, y.f) || x.i - y.i)
    .map((x) => x.f);
}

export function isNarrowed(controls: {
  filters: Filters;
  query: string;
  sort: SortState;
}): boolean {
  const f = controls.filters;
  return (
    controls.query.trim() !== '' ||
    f.status !== 'all' ||
    f.requestId !== 'all' ||
    f.docType !== 'all' ||
    f.dept !== 'all'
  );
}

export function isDefaultControls(controls: {
  filters: Filters;
  query: string;
  sort: SortState;
}): boolean {
  return (
    !isNarrowed(controls) &&
    controls.query === '' &&
    controls.sort.key === DEFAULT_SORT.key &&
    controls.sort.dir === DEFAULT_SORT.dir
  );
}

export function countLine(shown: number, total: number, narrowed: boolean): string {
  if (narrowed) return `Showing ${shown} of ${total}`;
  return `${total} ${total === 1 ? 'file' : 'files'}`;
}

const STATUS_ORDER = [
  'intake',
  'routed',
  'assembling',
  'responded',
  'closed',
  'withdrawn',
  'deflected',
];

export interface FilterOption {
  value: string;
  label: string;
}

/** The options of each filter; a filter is shown only when `show`. */
export function filterOptions(
  files: readonly QueueFile[],
  ctx: QueueContext,
): Record<keyof Filters, { show: boolean; options: FilterOption[] }> {
  const statuses = new Set<string>();
  const requests = new Map<string, string>();
  const types = new Set<DocType>();
  const depts = new Map<string, string>();
  for (const f of files) {
    const meta = f.requestId ? ctx.requests.get(f.requestId) : undefined;
    if (meta?.status) statuses.add(meta.status);
    if (f.requestId) requests.set(f.requestId, meta?.displayId || f.requestId);
    types.add(docType(f));
    const key = deptKey(f, ctx);
    depts.set(key, deptLabel(key, ctx));
  }
  const statusLabels = REQUEST_STATUS_LABELS as Readonly<Record<string, string>>;
  return {
    status: {
      show: statuses.size >= 1,
      options: STATUS_ORDER.filter((s) => statuses.has(s)).map((s) => ({
        value: s,
        label: statusLabels[s] ?? s,
      })),
    },
    requestId: {
      show: requests.size > 1,
      options: [...requests]
        .map(([value, label]) => ({ value, label }))
        .sort((a, b) => a.label.localeCompare(b.label)),
    },
    docType: {
      show: types.size > 1,
      options: DOC_TYPES.filter((t) => types.has(t)).map((t) => ({
        value: t,
        label: DOC_TYPE_LABELS[t],
      })),
    },
    dept: {
      show: depts.size > 1,
      options: [...depts]
        .map(([value, label]) => ({ value, label }))
        .sort((a, b) => a.label.localeCompare(b.label)),
    },
  };
}

export type DeadlineTone = 'over' | 'warn' | 'ok';

/** Calendar days from today's UTC date to the due date: <0 over, ≤3 warn, else ok. */
export function deadlineTone(
  responseDue: string | null | undefined,
  now: Date,
): DeadlineTone | null {
  if (!responseDue) return null;
  const due = Date.parse(`${responseDue.slice(0, 10)}T00:00:00Z`);
  if (Number.isNaN(due)) return null;
  const today = Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate());
  const days = Math.round((due - today) / 86_400_000);
  if (days < 0) return 'over';
  if (days <= 3) return 'warn';
  return 'ok';
}

export const DEADLINE_PILL_TEXT: Readonly<Record<DeadlineTone, string>> = {
  over: 'Overdue',
  warn: 'Due soon',
  ok: 'On track',
};

/** Header count: pending files plus the pending children of all containers. */
export function waitingCount(
  pending: number,
  containers: readonly ContainerRow<QueueFile>[],
): number {
  return pending + containers.reduce((n, c) => n + c.pendingChildren.length, 0);
}

export type BlackOutAction =
  | { kind: 'video' }
  | { kind: 'editor'; editor: 'pdf' | 'image' | 'office' | 'email'; label: string }
  | { kind: 'external' };

const VIDEO_EXTENSIONS = ['mp4', 'mov', 'avi', 'mkv', 'webm', 'm4v', 'wmv', 'mpg', 'mpeg', '3gp'];

/** The blacking-out action for a file (first match wins). */
export function blackOutAction(f: QueueFile): BlackOutAction {
  const type = (f.contentType ?? '').toLowerCase();
  const name = (f.name ?? '').toLowerCase();
  const ext = extension(f.name);
  if (type.startsWith('video/') || VIDEO_EXTENSIONS.includes(ext)) return { kind: 'video' };
  if (type.includes('pdf') || name.endsWith('.pdf'))
    return { kind: 'editor', editor: 'pdf', label: 'Black out (document)' };
  if (type.startsWith('image/') || /\.(jpe?g|png|gif|bmp|webp|tiff?)$/.test(name))
    return { kind: 'editor', editor: 'image', label: 'Black out (picture)' };
  if (type.includes('officedocument') || /\.(docx|xlsx|pptx)$/.test(name))
    return { kind: 'editor', editor: 'office', label: 'Black out (document)' };
  if (
    f.containerItemKind === 'message' ||
    (f.containerItemKind !== 'attachment' && (type.startsWith('text/') || name.endsWith('.txt')))
  )
    return { kind: 'editor', editor: 'email', label: 'Black out (email)' };
  return { kind: 'external' };
}
