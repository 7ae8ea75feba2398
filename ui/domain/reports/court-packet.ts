/**
 * The court record packet's content: the complete administrative record of
 * one request, as an ordered list of blocks (headings, labelled lines,
 * paragraphs) that a PDF writer lays out. Every section is present even when
 * the request has nothing in it yet; an empty one says so in a sentence.
 */
import { actorLabel, type MembersByUserId } from '../event-labels';
import { timeOfDayText } from '../time-text';

export type PacketBlock =
  | { kind: 'agency'; text: string }
  | { kind: 'address'; text: string }
  | { kind: 'space'; points: number }
  | { kind: 'title'; text: string }
  | { kind: 'heading'; text: string }
  /** "<label>: value", the value wrapping under itself. */
  | { kind: 'labelled'; label: string; value: string; indent: number }
  | { kind: 'text'; text: string; indent: number; style: 'body' | 'bold' | 'muted' | 'small' };

export interface PacketWorkOrder {
  deptId?: string | null;
  status?: string | null;
  internalDue?: string | null;
  noResponsiveRecords?: boolean | null;
  whereSearchedAttestation?: string | null;
  recordsProvidedAttestation?: string | null;
  bounceReason?: string | null;
}

export interface PacketFile {
  name?: string | null;
  state?: string | null;
  exemptions?: readonly (string | null)[] | null;
}

export interface PacketAppeal {
  receivedAt?: string | null;
  contested?: string | null;
  appellant?: string | null;
  basisText?: string | null;
  status?: string | null;
  determinationKind?: string | null;
  determinationReason?: string | null;
  determinedAt?: string | null;
}

export interface PacketLetter {
  sentAt?: string | null;
  kind?: string | null;
  subject?: string | null;
  channel?: string | null;
  recipientName?: string | null;
  body?: string | null;
}

export interface PacketRelease {
  status?: string | null;
  fileCount?: number | null;
  deliveredTo?: string | null;
  sentAt?: string | null;
}

export interface PacketEvent {
  type?: string | null;
  occurredAt?: string | null;
  actor?: string | null;
}

export interface CourtPacketInput {
  agencyName: string;
  address: string;
  zone: string;
  /** When the packet was made (an instant). */
  generatedAt: string;
  request: {
    displayId: string;
    status?: string | null;
    requesterName?: string | null;
    requesterType?: string | null;
    channel?: string | null;
    sourceText?: string | null;
    arrivalAt?: string | null;
  };
  deadlines: {
    deemedReceipt?: string | null;
    initialResponseDue?: string | null;
    substantiveResponseDue?: string | null;
    appealWindowEnds?: string | null;
  };
  workOrders: readonly PacketWorkOrder[];
  departmentNames: ReadonlyMap<string, string>;
  files: readonly PacketFile[];
  appeals: readonly PacketAppeal[];
  letters: readonly PacketLetter[];
  releases: readonly PacketRelease[];
  events: readonly PacketEvent[];
  members?: MembersByUserId;
}

export const PACKET_TITLE = 'Article 78 Litigation Packet';
export const PACKET_LEDE =
  'Complete administrative record assembled for an Article 78 proceeding: the request, statutory deadlines, department responses, file dispositions, appeals and determinations, correspondence, releases, and the full audit trail. Derived live from the record — no stored summary.';

export const PACKET_SECTIONS = [
  '1. The request',
  '2. Statutory deadlines',
  '3. Department responses',
  '4. File dispositions',
  '5. Appeals and determinations (§89(4)(a))',
  '6. Correspondence',
  '7. Releases delivered',
  '8. Audit trail',
] as const;

export const EMPTY_SECTION_TEXT = {
  workOrders: 'No departments were routed on this request.',
  files: 'No files are on this request.',
  appeals: 'No appeals were filed on this request.',
  letters: 'No correspondence was sent on this request.',
  releases: 'No release package was delivered on this request.',
  events: 'No events are recorded for this request.',
} as const;

const MISSING = '—';

/** The value as printed: blank or missing as "—". */
export function shown(value: string | number | null | undefined): string {
  if (value === null || value === undefined) return MISSING;
  const text = String(value);
  return text.trim() === '' ? MISSING : text;
}

/**
 * A status or kind for reading: split at camel-case boundaries and at ".",
 * "_", "-" and spaces; the first word capitalised, the rest lower case.
 *
 * @example humanise('adequacy_of_search') // "Adequacy of search"
 */
export function humanise(value: string | null | undefined): string {
  if (!value || value.trim() === '') return MISSING;
  const words = value
    .replace(/([a-z0-9])([A-Z])/g, '$1 $2')
    .split(/[._\-\s]+/)
    .filter((w) => w !== '')
    .map((w) => w.toLowerCase());
  if (words.length === 0) return MISSING;
  const [first = '', ...rest] = words;
  return [first.charAt(0).toUpperCase() + first.slice(1), ...rest].join(' ');
}

/**
 * "article-78-packet-<id>.pdf": the display id lower-cased, every run of
 * characters other than a–z and 0–9 made one "-", outer hyphens dropped,
 * at most 60 characters; "request" when nothing is left.
 */
export function courtPacketFileName(displayId: string): string {
  const slug = displayId
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, 60);
  return `article-78-packet-${slug || 'request'}.pdf`;
}

const byText =
  <T>(key: (x: T) => string | null | undefined) =>
  (a: T, b: T): number => {
    const x = key(a) ?? '';
    const y = key(b) ?? '';
    return x < y ? -1 : x > y ? 1 : 0;
  };

/** Work orders by internal due date, undated ones last. */
function sortWorkOrders(orders: readonly PacketWorkOrder[]): PacketWorkOrder[] {
  return [...orders].sort((a, b) => {
    const x = a.internalDue || '';
    const y = b.internalDue || '';
    if (x === y) return 0;
    if (!x) return 1;
    if (!y) return -1;
    return x < y ? -1 : 1;
  });
}

/** The blocks of the packet, in reading order. */
export function courtPacketContent(input: CourtPacketInput): PacketBlock[] {
  const out: PacketBlock[] = [];
  const time = (instant: string | null | undefined) =>
    shown(timeOfDayText(instant ?? null, input.zone));
  const line = (label: string, value: string, indent = 0) =>
    out.push({ kind: 'labelled', label, value, indent });
  const text = (t: string, style: 'body' | 'bold' | 'muted' | 'small' = 'body', indent = 0) =>
    out.push({ kind: 'text', text: t, indent, style });
  const heading = (t: string) => out.push({ kind: 'heading', text: t });
  const generated = time(input.generatedAt);
  const r = input.request;

  if (input.agencyName.trim()) out.push({ kind: 'agency', text: input.agencyName.trim() });
  if (input.address.trim()) out.push({ kind: 'address', text: input.address.trim() });
  out.push({ kind: 'space', points: 14 });
  out.push({ kind: 'title', text: PACKET_TITLE });
  text(`Request ${shown(r.displayId)} · generated ${generated}`, 'muted');
  text(PACKET_LEDE, 'muted');

  heading(PACKET_SECTIONS[0]);
  line('Request ID', shown(r.displayId));
  line('Status', humanise(r.status));
  line('Requester', shown(r.requesterName));
  line('Requester type', humanise(r.requesterType));
  line('Channel', humanise(r.channel));
  line('Arrived', shown(r.arrivalAt ? timeOfDayText(r.arrivalAt, input.zone).slice(0, 10) : ''));
  if (r.sourceText && r.sourceText.trim() !== '') {
    text('Request text (as received):', 'bold');
    text(r.sourceText, 'body', 12);
  }

  heading(PACKET_SECTIONS[1]);
  line('Deemed received', shown(input.deadlines.deemedReceipt));
  line('Initial response due (§89(3))', shown(input.deadlines.initialResponseDue));
  line('Substantive response due', shown(input.deadlines.substantiveResponseDue));
  line('Appeal window ends (§89(4)(a))', shown(input.deadlines.appealWindowEnds));

  heading(PACKET_SECTIONS[2]);
  const orders = sortWorkOrders(input.workOrders);
  if (orders.length === 0) text(EMPTY_SECTION_TEXT.workOrders);
  orders.forEach((w, i) => {
    const dept = (w.deptId && input.departmentNames.get(w.deptId)) || shown(w.deptId);
    text(`${i + 1}. ${dept} — ${humanise(w.status)}`, 'bold');
    if (w.internalDue) line('  Internal due', w.internalDue);
    if (w.noResponsiveRecords) text('  No responsive records certified.');
    else if (w.status === 'returned' && w.recordsProvidedAttestation?.trim()) {
      text('  All responsive records provided (branch complete).');
      text(w.recordsProvidedAttestation, 'body', 24);
    }
    if (w.whereSearchedAttestation?.trim()) {
      text('  Where searched (§89(3) attestation):');
      text(w.whereSearchedAttestation, 'body', 24);
    }
    if (w.bounceReason?.trim()) text(`  Bounced: ${w.bounceReason}`, 'muted');
  });

  heading(PACKET_SECTIONS[3]);
  const files = [...input.files].sort(byText((f) => f.name));
  if (files.length === 0) text(EMPTY_SECTION_TEXT.files);
  for (const f of files) {
    const cited = (f.exemptions ?? []).filter(
      (e): e is string => typeof e === 'string' && e.trim() !== '',
    );
    const tail = cited.length > 0 ? ` — exemptions: ${cited.join('; ')}` : '';
    text(`• ${shown(f.name)} — ${humanise(f.state)}${tail}`);
  }

  heading(PACKET_SECTIONS[4]);
  const appeals = [...input.appeals].sort(byText((a) => a.receivedAt));
  if (appeals.length === 0) text(EMPTY_SECTION_TEXT.appeals);
  appeals.forEach((a, i) => {
    text(`${i + 1}. Appeal received ${shown(a.receivedAt)} — ${humanise(a.status)}`, 'bold');
    line('  Contested', humanise(a.contested));
    if (a.appellant?.trim()) line('  Appellant', a.appellant);
    text('  Basis of appeal:');
    text(shown(a.basisText), 'body', 24);
    if (a.status === 'determined' || a.determinationKind) {
      line('  Determination', humanise(a.determinationKind));
      if (a.determinedAt) line('  Determined', a.determinedAt);
      text('  Reason (written, §89(4)(a)):');
      text(shown(a.determinationReason), 'body', 24);
    }
  });

  heading(PACKET_SECTIONS[5]);
  const letters = [...input.letters].sort(byText((l) => l.sentAt));
  if (letters.length === 0) text(EMPTY_SECTION_TEXT.letters);
  letters.forEach((l, i) => {
    text(`${i + 1}. ${shown(l.subject)}`, 'bold');
    line('  Sent', `${time(l.sentAt)} · ${humanise(l.kind)} · ${humanise(l.channel)}`);
    if (l.recipientName?.trim()) line('  To', l.recipientName);
    text('  Body:');
    text(shown(l.body), 'body', 24);
  });

  heading(PACKET_SECTIONS[6]);
  if (input.releases.length === 0) text(EMPTY_SECTION_TEXT.releases);
  input.releases.forEach((p, i) => {
    const count = p.fileCount ?? 0;
    let entry = `${i + 1}. ${humanise(p.status)} — ${count} file(s)`;
    if (p.deliveredTo?.trim()) entry += ` to ${p.deliveredTo}`;
    if (p.sentAt) entry += `, sent ${time(p.sentAt)}`;
    text(entry);
  });

  heading(PACKET_SECTIONS[7]);
  text('Every recorded event for this request, in chronological order.', 'muted');
  const events = [...input.events].sort(byText((e) => e.occurredAt));
  if (events.length === 0) text(EMPTY_SECTION_TEXT.events);
  for (const e of events) {
    const who = actorLabel(e.actor, input.members);
    const actor = e.actor && who !== e.actor ? `${who} (${e.actor})` : who;
    text(`${time(e.occurredAt)} — ${humanise(e.type)} — ${actor}`);
  }

  out.push({ kind: 'space', points: 16 });
  text(
    `Assembled by Tavrimo from this tenant's record on ${generated}. ${events.length} audit event(s) reproduced verbatim.`,
    'muted',
  );
  return out;
}
