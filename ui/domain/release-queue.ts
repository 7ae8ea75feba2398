/**
 * The release queue: which requests have records ready to go out, with the
 * package each would deliver. Pure; the screen only loads and renders.
 */
import { LIGHT_RANK, type DeadlineLight } from './deadline-light';
import { isTerminalWorkOrder } from './status-machines';

export interface QueueRequest {
  id: string;
  displayId?: string | null;
  status?: string | null;
  requesterName?: string | null;
  requesterEmail?: string | null;
  initialResponseDue?: string | null;
  substantiveResponseDue?: string | null;
}

export interface QueueFile {
  requestId?: string | null;
  state?: string | null;
  pairedRedactedId?: string | null;
  /** When a reviewer decided it (cleared) … */
  decidedAt?: string | null;
  /** … or when it was made (a blacked-out copy is releasable from birth). */
  createdAt?: string | null;
}

export interface QueueWorkOrder {
  requestId?: string | null;
  status?: string | null;
}

export interface QueuePackage {
  id?: string | null;
  requestId?: string | null;
  status?: string | null;
  sentAt?: string | null;
  revokedAt?: string | null;
  deliveredTo?: string | null;
}

export interface CurrentPackage {
  id: string;
  sent: boolean;
  deliveredTo: string | null;
  sentAt: string | null;
}

export interface QueueRow {
  id: string;
  displayId: string;
  requesterName: string;
  requesterEmail: string;
  status: string;
  filesReady: number;
  pendingResponses: number;
  due: string | null;
  light: DeadlineLight;
  current: CurrentPackage | null;
}

/** Cleared or redacted, and not an original a redacted copy stands in for. */
export function isReleasable(file: QueueFile): boolean {
  return (file.state === 'cleared' || file.state === 'redacted') && !file.pairedRedactedId;
}

function isDelivered(status: string | null | undefined): boolean {
  return status === 'sent' || status === 'downloaded';
}

/**
 * The request's current package: among packages with an id and no
 * revocation, a delivered one beats one not delivered; then the later
 * `sentAt` (missing counts earliest); then the smaller id.
 */
export function currentPackage(packages: readonly QueuePackage[]): CurrentPackage | null {
  let best: QueuePackage | null = null;
  for (const pkg of packages) {
    if (!pkg.id || pkg.revokedAt || pkg.status === 'revoked') continue;
    if (!best || beats(pkg, best)) best = pkg;
  }
  if (!best?.id) return null;
  return {
    id: best.id,
    sent: isDelivered(best.status),
    deliveredTo: best.deliveredTo ?? null,
    sentAt: best.sentAt ?? null,
  };
}

function beats(a: QueuePackage, b: QueuePackage): boolean {
  const da = isDelivered(a.status);
  const db = isDelivered(b.status);
  if (da !== db) return da;
  const sa = a.sentAt ?? '';
  const sb = b.sentAt ?? '';
  if (sa !== sb) return sa > sb;
  return (a.id ?? '') < (b.id ?? '');
}

/** The moment a releasable file became releasable: its decision, else its making. */
function releasableSince(file: QueueFile): string {
  const decided = file.decidedAt ?? '';
  const created = file.createdAt ?? '';
  return decided > created ? decided : created;
}

/**
 * A releasable file that the delivered package cannot hold: it became
 * releasable after the package went out (a late decision, a new blacked-out
 * copy, a file re-decided after an appeal). Instants compare as UTC text.
 */
function isNewSince(file: QueueFile, sentAt: string | null): boolean {
  if (!sentAt) return true;
  const since = releasableSince(file);
  return since !== '' && Date.parse(since) > Date.parse(sentAt);
}

/**
 * One row per request with releasable files or an undelivered current
 * package, ordered by light (over, warn, ok, neutral), due date (missing
 * last) and display id. Once the current package was delivered, the request
 * stays only while files became releasable after it went out.
 */
export function buildReleaseQueue(
  requests: readonly QueueRequest[],
  files: readonly QueueFile[],
  workOrders: readonly QueueWorkOrder[],
  packages: readonly QueuePackage[],
  lightOf: (due: string | null) => DeadlineLight,
): QueueRow[] {
  const ready = new Map<string, QueueFile[]>();
  for (const f of files) {
    if (!f.requestId || !isReleasable(f)) continue;
    const list = ready.get(f.requestId) ?? [];
    list.push(f);
    ready.set(f.requestId, list);
  }
  const pending = new Map<string, number>();
  for (const w of workOrders) {
    if (w.requestId && !isTerminalWorkOrder(w.status ?? '')) {
      pending.set(w.requestId, (pending.get(w.requestId) ?? 0) + 1);
    }
  }
  const byRequest = new Map<string, QueuePackage[]>();
  for (const p of packages) {
    if (!p.requestId) continue;
    const list = byRequest.get(p.requestId) ?? [];
    list.push(p);
    byRequest.set(p.requestId, list);
  }
  const rows: QueueRow[] = [];
  for (const r of requests) {
    const releasable = ready.get(r.id) ?? [];
    const current = currentPackage(byRequest.get(r.id) ?? []);
    const waiting = current?.sent
      ? releasable.some((f) => isNewSince(f, current.sentAt))
      : releasable.length > 0 || current !== null;
    if (!waiting) continue;
    const filesReady = releasable.length;
    const due = r.substantiveResponseDue || r.initialResponseDue || null;
    rows.push({
      id: r.id,
      displayId: r.displayId ?? r.id,
      requesterName: r.requesterName || '—',
      requesterEmail: r.requesterEmail ?? '',
      status: r.status ?? '',
      filesReady,
      pendingResponses: pending.get(r.id) ?? 0,
      due,
      light: lightOf(due),
      current,
    });
  }
  return rows.sort(
    (a, b) =>
      LIGHT_RANK[a.light] - LIGHT_RANK[b.light] ||
      compareDue(a.due, b.due) ||
      a.displayId.localeCompare(b.displayId),
  );
}

function compareDue(a: string | null, b: string | null): number {
  if (a === b) return 0;
  if (a === null) return 1;
  if (b === null) return -1;
  return a < b ? -1 : 1;
}
