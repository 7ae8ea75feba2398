/**
 * Where the agency's file bytes are: totals, groupings by request,
 * department and review state, what is held, and the auto-delete schedule.
 * Computed from the records each time; nothing is stored as a running total.
 */
import { FILE_STATE_LABELS } from './vocabularies';

export interface StorageFile {
  size?: number | null;
  requestId?: string | null;
  workOrderId?: string | null;
  state?: string | null;
  purgedAt?: string | null;
  legalHold?: boolean | null;
}

export interface StorageRequest {
  id: string;
  displayId?: string | null;
  status?: string | null;
  closedAt?: string | null;
  legalHold?: boolean | null;
}

export interface StorageWorkOrder {
  id: string;
  deptId?: string | null;
}

export interface StoragePolicy {
  custodyMode?: string | null;
  retentionDays?: string | null;
  legalHold?: boolean | null;
}

export interface StorageGroup {
  key: string;
  label: string;
  bytes: number;
  fileCount: number;
}

export interface PurgeEntry {
  requestId: string;
  label: string;
  closedAt: string;
  purgeAt: string;
  bytes: number;
  fileCount: number;
  held: boolean;
}

export interface StorageSummary {
  totalBytes: number;
  totalFiles: number;
  purgedBytes: number;
  purgedFiles: number;
  heldBytes: number;
  byRequest: StorageGroup[];
  byDepartment: StorageGroup[];
  byFileState: StorageGroup[];
  purgeSchedule: PurgeEntry[];
}

const DAY_MS = 86_400_000;

/** 30, 60 or 90 for `d30`, `d60`, `d90`; null for anything else. */
export function deleteAfterDays(retentionDays: string | null | undefined): number | null {
  switch (retentionDays) {
    case 'd30':
      return 30;
    case 'd60':
      return 60;
    case 'd90':
      return 90;
    default:
      return null;
  }
}

/** The custody mode, `short` when unset. */
export function custodyModeOf(policy: StoragePolicy): string {
  return policy.custodyMode && policy.custodyMode !== '' ? policy.custodyMode : 'short';
}

function positiveSize(size: number | null | undefined): number {
  return typeof size === 'number' && Number.isFinite(size) && size > 0 ? size : 0;
}

const isPurged = (f: StorageFile) => typeof f.purgedAt === 'string' && f.purgedAt !== '';

function fileStateLabel(state: string): string {
  return Object.prototype.hasOwnProperty.call(FILE_STATE_LABELS, state)
    ? FILE_STATE_LABELS[state as keyof typeof FILE_STATE_LABELS]
    : state;
}

function sortedGroups(groups: Map<string, StorageGroup>): StorageGroup[] {
  return [...groups.values()].sort((a, b) =>
    b.bytes !== a.bytes ? b.bytes - a.bytes : a.label < b.label ? -1 : a.label > b.label ? 1 : 0,
  );
}

function add(groups: Map<string, StorageGroup>, key: string, label: string, bytes: number) {
  const group = groups.get(key) ?? { key, label, bytes: 0, fileCount: 0 };
  group.bytes += bytes;
  group.fileCount += 1;
  groups.set(key, group);
}

/** The UTC date of an instant plus `days` whole days, or null when it is not an instant. */
export function purgeDateOf(closedAt: string, days: number): string | null {
  const ms = Date.parse(closedAt);
  if (Number.isNaN(ms)) return null;
  const start = Math.floor(ms / DAY_MS) * DAY_MS;
  return new Date(start + days * DAY_MS).toISOString().slice(0, 10);
}

export function summariseStorage(
  files: readonly StorageFile[],
  requests: readonly StorageRequest[],
  workOrders: readonly StorageWorkOrder[],
  departmentNames: ReadonlyMap<string, string>,
  policy: StoragePolicy,
): StorageSummary {
  const requestById = new Map(requests.map((r) => [r.id, r]));
  const deptOfOrder = new Map(workOrders.map((w) => [w.id, w.deptId ?? null]));
  const byRequest = new Map<string, StorageGroup>();
  const byDepartment = new Map<string, StorageGroup>();
  const byFileState = new Map<string, StorageGroup>();
  const activeByRequest = new Map<string, { bytes: number; fileCount: number; held: boolean }>();
  const summary: StorageSummary = {
    totalBytes: 0,
    totalFiles: 0,
    purgedBytes: 0,
    purgedFiles: 0,
    heldBytes: 0,
    byRequest: [],
    byDepartment: [],
    byFileState: [],
    purgeSchedule: [],
  };
  for (const file of files) {
    const size = positiveSize(file.size);
    if (isPurged(file)) {
      summary.purgedFiles += 1;
      summary.purgedBytes += size;
      continue;
    }
    summary.totalFiles += 1;
    summary.totalBytes += size;
    const request = file.requestId ? requestById.get(file.requestId) : undefined;
    const requestKey = file.requestId || '(no request)';
    add(byRequest, requestKey, request?.displayId || file.requestId || '(no request)', size);
    const deptId = file.workOrderId ? deptOfOrder.get(file.workOrderId) : null;
    const deptKey = deptId || '(no department)';
    add(byDepartment, deptKey, deptId ? (departmentNames.get(deptId) ?? deptId) : deptKey, size);
    const state = file.state || '(unset)';
    add(byFileState, state, fileStateLabel(state), size);
    const held =
      policy.legalHold === true || request?.legalHold === true || file.legalHold === true;
    if (held) summary.heldBytes += size;
    if (file.requestId) {
      const entry = activeByRequest.get(file.requestId) ?? { bytes: 0, fileCount: 0, held: false };
      entry.bytes += size;
      entry.fileCount += 1;
      entry.held ||= file.legalHold === true;
      activeByRequest.set(file.requestId, entry);
    }
  }
  summary.byRequest = sortedGroups(byRequest);
  summary.byDepartment = sortedGroups(byDepartment);
  summary.byFileState = sortedGroups(byFileState);

  const days = deleteAfterDays(policy.retentionDays);
  if (custodyModeOf(policy) === 'short' && days !== null) {
    for (const request of requests) {
      if (request.status !== 'closed' || !request.closedAt) continue;
      const active = activeByRequest.get(request.id);
      if (!active) continue;
      const purgeAt = purgeDateOf(request.closedAt, days);
      if (!purgeAt) continue;
      summary.purgeSchedule.push({
        requestId: request.id,
        label: request.displayId || request.id,
        closedAt: request.closedAt,
        purgeAt,
        bytes: active.bytes,
        fileCount: active.fileCount,
        held: policy.legalHold === true || request.legalHold === true || active.held,
      });
    }
    summary.purgeSchedule.sort((a, b) =>
      a.purgeAt !== b.purgeAt
        ? a.purgeAt < b.purgeAt
          ? -1
          : 1
        : a.label < b.label
          ? -1
          : a.label > b.label
            ? 1
            : 0,
    );
  }
  return summary;
}

/** Bytes in GB (1024³) with two decimals. */
export function gigabytes(bytes: number): string {
  return `${(bytes / 1_073_741_824).toFixed(2)} GB`;
}

/** A group's share of all active bytes as a rounded percentage, "—" with none. */
export function shareOf(bytes: number, total: number): string {
  return total > 0 ? `${Math.round((bytes / total) * 100)}%` : '—';
}
