/**
 * A mailbox or archive shown like an e-mail client: its extracted items
 * grouped into thread entries (a message with its attachments), review badges,
 * progress, and the decision and sender filters.
 */
import { storedSpelling } from '../status-machines';

export interface ThreadMeta {
  from?: string;
  to?: string;
  date?: string;
  subject?: string;
  zipPath?: string;
  messageIndex?: number;
  parentMessageIndex?: number;
}

export interface InboxItem {
  id: string;
  name?: string | null;
  createdAt?: string | null;
  state?: string | null;
  containerItemKind?: string | null;
  threadMetaJson?: unknown;
}

export interface ThreadEntry<F extends InboxItem> {
  message: F;
  attachments: F[];
  dedupKey: string;
  dedupCount: number;
}

export function threadMeta(item: InboxItem): ThreadMeta {
  let doc = item.threadMetaJson;
  if (typeof doc === 'string') {
    try {
      doc = JSON.parse(doc);
    } catch {
      return {};
    }
  }
  if (!doc || typeof doc !== 'object' || Array.isArray(doc)) return {};
  const o = doc as Record<string, unknown>;
  const meta: ThreadMeta = {};
  for (const key of ['from', 'to', 'date', 'subject', 'zipPath'] as const) {
    if (typeof o[key] === 'string') meta[key] = o[key];
  }
  if (typeof o.messageIndex === 'number') meta.messageIndex = o.messageIndex;
  if (typeof o.parentMessageIndex === 'number') meta.parentMessageIndex = o.parentMessageIndex;
  return meta;
}

const DECIDED = new Set([
  'cleared',
  'needs_redaction',
  'locked_internal',
  'redacted',
  'withheld',
  'discarded',
]);

export function isDecided(item: InboxItem): boolean {
  return DECIDED.has(storedSpelling(item.state));
}

export type BadgeTone = 'cleared' | 'redaction' | 'withheld' | 'discarded' | 'pending';

export function reviewBadge(item: InboxItem): { text: string; tone: BadgeTone } {
  switch (storedSpelling(item.state)) {
    case 'cleared':
      return { text: 'OK to release', tone: 'cleared' };
    case 'needs_redaction':
      return { text: 'Needs blacking out', tone: 'redaction' };
    case 'locked_internal':
    case 'redacted':
      return { text: 'Blacked out', tone: 'redaction' };
    case 'withheld':
      return { text: 'Kept private', tone: 'withheld' };
    case 'discarded':
      return { text: 'Removed', tone: 'discarded' };
    default:
      return { text: 'Not reviewed', tone: 'pending' };
  }
}

function messageIndexOf(item: InboxItem): number | null {
  const meta = threadMeta(item);
  if (typeof meta.messageIndex === 'number') return meta.messageIndex;
  const m = /^message-(\d+)\.txt$/.exec(item.name ?? '');
  return m ? Number(m[1]) - 1 : null;
}

function dedupKeyOf(item: InboxItem): string {
  const meta = threadMeta(item);
  const subject = (meta.subject ?? '').trim().toLowerCase();
  const from = (meta.from ?? '').trim().toLowerCase();
  return subject || from ? `${subject} ${from}` : '';
}

const byName = (a: InboxItem, b: InboxItem) => (a.name ?? '').localeCompare(b.name ?? '');

export function buildThreads<F extends InboxItem>(children: readonly F[]): ThreadEntry<F>[] {
  const messages = children.filter((c) => c.containerItemKind === 'message');
  const attachments = children.filter((c) => c.containerItemKind === 'attachment');
  const others = children.filter(
    (c) => c.containerItemKind !== 'message' && c.containerItemKind !== 'attachment',
  );
  const owners = new Map<number, ThreadEntry<F>>();
  const entries: ThreadEntry<F>[] = messages.map((message) => {
    const entry: ThreadEntry<F> = {
      message,
      attachments: [],
      dedupKey: dedupKeyOf(message),
      dedupCount: 1,
    };
    const index = messageIndexOf(message);
    if (index !== null && !owners.has(index)) owners.set(index, entry);
    return entry;
  });
  for (const other of others) {
    entries.push({ message: other, attachments: [], dedupKey: dedupKeyOf(other), dedupCount: 1 });
  }
  for (const attachment of attachments) {
    const parent = threadMeta(attachment).parentMessageIndex;
    const owner = typeof parent === 'number' ? owners.get(parent) : undefined;
    if (owner) owner.attachments.push(attachment);
    else
      entries.push({
        message: attachment,
        attachments: [],
        dedupKey: dedupKeyOf(attachment),
        dedupCount: 1,
      });
  }
  const counts = new Map<string, number>();
  for (const e of entries) {
    e.attachments.sort(byName);
    if (e.dedupKey) counts.set(e.dedupKey, (counts.get(e.dedupKey) ?? 0) + 1);
  }
  for (const e of entries) e.dedupCount = e.dedupKey ? (counts.get(e.dedupKey) ?? 1) : 1;
  const sortKey = (e: ThreadEntry<F>) => threadMeta(e.message).date || e.message.createdAt || '';
  return entries
    .map((e, i) => ({ e, i }))
    .sort(
      (a, b) =>
        sortKey(a.e).localeCompare(sortKey(b.e)) || byName(a.e.message, b.e.message) || a.i - b.i,
    )
    .map((x) => x.e);
}

export function progress(entries: readonly ThreadEntry<InboxItem>[]): {
  reviewed: number;
  total: number;
} {
  let reviewed = 0;
  let total = 0;
  for (const e of entries) {
    for (const item of [e.message, ...e.attachments]) {
      total += 1;
      if (isDecided(item)) reviewed += 1;
    }
  }
  return { reviewed, total };
}

export type Disposition =
  'all' | 'unreviewed' | 'cleared' | 'needs_redaction' | 'withheld' | 'discarded';

export const DISPOSITION_LABELS: Readonly<Record<Disposition, string>> = {
  all: 'All items',
  unreviewed: 'Not reviewed',
  cleared: 'OK to release',
  needs_redaction: 'Needs blacking out',
  withheld: 'Kept private',
  discarded: 'Removed',
};

export function senderOf(entry: ThreadEntry<InboxItem>): string {
  return (threadMeta(entry.message).from ?? '').trim() || '—';
}

export function senders(entries: readonly ThreadEntry<InboxItem>[]): string[] {
  return [...new Set(entries.map(senderOf))].sort();
}

function matchesDisposition(item: InboxItem, d: Disposition): boolean {
  const state = storedSpelling(item.state);
  switch (d) {
    case 'all':
      return true;
    case 'unreviewed':
      return !isDecided(item);
    case 'needs_redaction':
      return state === 'needs_redaction' || state === 'locked_internal' || state === 'redacted';
    default:
      return state === storedSpelling(d);
  }
}

export function filterEntries<F extends InboxItem>(
  entries: readonly ThreadEntry<F>[],
  filter: { disposition: Disposition; custodian: string },
): ThreadEntry<F>[] {
  return entries.filter(
    (e) =>
      (filter.custodian === 'all' || senderOf(e) === filter.custodian) &&
      [e.message, ...e.attachments].some((item) => matchesDisposition(item, filter.disposition)),
  );
}

/** Not-decided leading items and attachments of the shown entries. */
export function selectableItems<F extends InboxItem>(entries: readonly ThreadEntry<F>[]): F[] {
  return entries.flatMap((e) => [e.message, ...e.attachments].filter((i) => !isDecided(i)));
}
