/**
 * Requests brought in from another tracker's spreadsheet: which column holds
 * which field (guessed, or from a known export's preset), each row checked
 * with the user's in-place fixes over its cells, and rows already imported or
 * repeated in the file skipped.
 */
import {
  guessColumns,
  normaliseHeader,
  type MatchField,
  type Sheet,
} from '../../../shared/files/spreadsheet';
import { countOf } from '../../../domain/plural';

export type ImportField =
  | 'displayId'
  | 'requesterName'
  | 'requesterEmail'
  | 'requesterType'
  | 'channel'
  | 'sourceText'
  | 'arrivalDate'
  | 'arrivalTime';

export const IMPORT_FIELDS: readonly (MatchField<ImportField> & {
  label: string;
  required: boolean;
})[] = [
  {
    id: 'displayId',
    label: 'Your existing request number',
    required: false,
    aliases: [
      'displayid',
      'requestid',
      'requestnumber',
      'referenceid',
      'referenceno',
      'trackingnumber',
      'id',
      'legacyid',
    ],
  },
  {
    id: 'requesterName',
    label: 'Requester name',
    required: true,
    aliases: ['requestername', 'requester', 'name', 'requestorname', 'requestor', 'contactname'],
  },
  {
    id: 'requesterEmail',
    label: 'Requester email',
    required: false,
    aliases: ['requesteremail', 'email', 'requestoremail', 'contactemail'],
  },
  {
    id: 'requesterType',
    label: 'Requester type (reporting only)',
    required: false,
    aliases: ['requestertype', 'type', 'requestortype', 'category'],
  },
  {
    id: 'channel',
    label: 'How was it received?',
    required: false,
    aliases: ['channel', 'source', 'method', 'receivedvia', 'submittedvia'],
  },
  {
    id: 'sourceText',
    label: 'Request text',
    required: true,
    aliases: [
      'sourcetext',
      'request',
      'requesttext',
      'description',
      'details',
      'summary',
      'subject',
    ],
  },
  {
    id: 'arrivalDate',
    label: 'Arrival date',
    required: true,
    aliases: [
      'arrivaldate',
      'receiveddate',
      'datereceived',
      'received',
      'submitteddate',
      'datesubmitted',
      'createddate',
      'date',
    ],
  },
  {
    id: 'arrivalTime',
    label: 'Arrival time',
    required: false,
    aliases: ['arrivaltime', 'receivedtime', 'timereceived', 'time'],
  },
];

export type ImportMapping = Record<ImportField, number | null>;

export const PRESETS: readonly {
  id: string;
  label: string;
  headers: Partial<Record<ImportField, string>>;
}[] = [
  {
    id: 'govqa',
    label: 'GovQA export',
    headers: {
      displayId: 'Reference No',
      requesterName: 'Contact',
      requesterEmail: 'Email',
      requesterType: 'Requester Type',
      channel: 'Received Via',
      sourceText: 'Request Description',
      arrivalDate: 'Date Received',
    },
  },
  {
    id: 'nextrequest',
    label: 'NextRequest export',
    headers: {
      displayId: 'Request ID',
      requesterName: 'Requester Name',
      requesterEmail: 'Requester Email',
      requesterType: 'Requester Type',
      channel: 'Channel',
      sourceText: 'Request Text',
      arrivalDate: 'Date Created',
    },
  },
  {
    id: 'justfoia',
    label: 'JustFOIA export',
    headers: {
      displayId: 'Request Number',
      requesterName: 'Requestor Name',
      requesterEmail: 'Requestor Email',
      requesterType: 'Requestor Type',
      channel: 'Submitted Via',
      sourceText: 'Request Details',
      arrivalDate: 'Submitted Date',
    },
  },
];

/** The automatic guess, or the preset's named headers (unmatched fields stay unmapped). */
export function importColumns(headers: readonly string[], presetId: string | null): ImportMapping {
  const preset = PRESETS.find((p) => p.id === presetId);
  if (!preset) return guessColumns(headers, IMPORT_FIELDS, false);
  const normalised = headers.map(normaliseHeader);
  const out = {} as ImportMapping;
  for (const f of IMPORT_FIELDS) {
    const named = preset.headers[f.id];
    const at = named === undefined ? -1 : normalised.indexOf(normaliseHeader(named));
    out[f.id] = at < 0 ? null : at;
  }
  return out;
}

export function missingImportFields(mapping: ImportMapping): string[] {
  return IMPORT_FIELDS.filter((f) => f.required && mapping[f.id] === null).map((f) => f.label);
}

const pad = (n: number) => String(n).padStart(2, '0');

function realDate(y: number, m: number, d: number): string | null {
  if (m < 1 || m > 12 || d < 1) return null;
  const days = new Date(Date.UTC(y, m, 0)).getUTCDate();
  return d > days ? null : `${String(y).padStart(4, '0')}-${pad(m)}-${pad(d)}`;
}

/** YYYY-MM-DD from an ISO date (time ignored), month/day/year, or a spreadsheet serial day. */
export function parseArrivalDate(text: string): string | null {
  const t = text.trim();
  let m = /^(\d{4})-(\d{2})-(\d{2})(?:[T ].*)?$/.exec(t);
  if (m) return realDate(Number(m[1]), Number(m[2]), Number(m[3]));
  m = /^(\d{1,2})[/-](\d{1,2})[/-](\d{4})$/.exec(t);
  if (m) return realDate(Number(m[3]), Number(m[1]), Number(m[2]));
  if (/^\d+(\.\d+)?$/.test(t)) {
    const serial = Math.floor(Number(t));
    if (serial < 18264 || serial > 73415) return null;
    return new Date(Date.UTC(1899, 11, 30) + serial * 86_400_000).toISOString().slice(0, 10);
  }
  return null;
}

/** HH:MM from 24-hour text (seconds allowed) or 12-hour text with am/pm. */
export function parseArrivalTime(text: string): string | null {
  const t = text.trim();
  let m = /^(\d{1,2}):(\d{2})(?::\d{2})?$/.exec(t);
  if (m) {
    const h = Number(m[1]);
    const min = Number(m[2]);
    return h <= 23 && min <= 59 ? `${pad(h)}:${pad(min)}` : null;
  }
  m = /^(\d{1,2}):(\d{2})\s*([ap])\.?m\.?$/i.exec(t);
  if (m) {
    const h = Number(m[1]);
    const min = Number(m[2]);
    if (h < 1 || h > 12 || min > 59) return null;
    const pm = (m[3] ?? '').toLowerCase() === 'p';
    const hour = h === 12 ? (pm ? 12 : 0) : pm ? h + 12 : h;
    return `${pad(hour)}:${pad(min)}`;
  }
  return null;
}

const REQUESTER_TYPES = ['citizen', 'media', 'attorney', 'commercial', 'campaign', 'other'];
const CHANNELS = ['email', 'mail', 'phone', 'walk_in', 'portal'];
const CHANNEL_WORDS: Record<string, string> = {
  email: 'email',
  e_mail: 'email',
  mail: 'mail',
  paper: 'mail',
  post: 'mail',
  phone: 'phone',
  telephone: 'phone',
  call: 'phone',
  walk_in: 'walk_in',
  walkin: 'walk_in',
  in_person: 'walk_in',
  portal: 'portal',
  web: 'portal',
  online: 'portal',
};

export function normaliseChannel(text: string): string {
  const key = text
    .trim()
    .toLowerCase()
    .replace(/[\s-]+/g, '_');
  return CHANNEL_WORDS[key] ?? key;
}

export interface ImportValue {
  displayId: string | null;
  requesterName: string;
  requesterEmail: string | null;
  requesterType: string;
  channel: string;
  sourceText: string;
  arrivalDate: string;
  arrivalTime: string;
  arrivalTimeDefaulted: boolean;
}

export type ImportCells = Record<ImportField, string>;

export function checkImportRow(cells: ImportCells): {
  value: ImportValue | null;
  errors: string[];
} {
  const errors: string[] = [];
  if (cells.requesterName === '') errors.push('requester name is required');
  if (cells.sourceText === '') errors.push('request text is required');
  let date: string | null = null;
  if (cells.arrivalDate === '') errors.push('arrival date is required');
  else {
    date = parseArrivalDate(cells.arrivalDate);
    if (!date) errors.push(`arrival date "${cells.arrivalDate}" is not a recognized date`);
  }
  let time = '09:00';
  if (cells.arrivalTime !== '') {
    const parsed = parseArrivalTime(cells.arrivalTime);
    if (parsed) time = parsed;
    else errors.push(`arrival time "${cells.arrivalTime}" is not a recognized time`);
  }
  if (cells.requesterEmail !== '' && !/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(cells.requesterEmail))
    errors.push(`email "${cells.requesterEmail}" is not a valid address`);
  const type = cells.requesterType === '' ? 'citizen' : cells.requesterType.toLowerCase();
  if (!REQUESTER_TYPES.includes(type))
    errors.push(
      `requester type "${cells.requesterType}" is not one of ${REQUESTER_TYPES.join(', ')}`,
    );
  const channel = cells.channel === '' ? 'email' : normaliseChannel(cells.channel);
  if (!CHANNELS.includes(channel))
    errors.push(`channel "${cells.channel}" is not one of ${CHANNELS.join(', ')}`);
  if (errors.length > 0 || !date) return { value: null, errors };
  return {
    value: {
      displayId: cells.displayId === '' ? null : cells.displayId,
      requesterName: cells.requesterName,
      requesterEmail: cells.requesterEmail === '' ? null : cells.requesterEmail,
      requesterType: type,
      channel,
      sourceText: cells.sourceText,
      arrivalDate: date,
      arrivalTime: time,
      arrivalTimeDefaulted: cells.arrivalTime === '',
    },
    errors,
  };
}

const collapse = (text: string) => text.toLowerCase().trim().replace(/\s+/g, ' ');

/** The id key and natural key of a request; empty parts give no key. */
export function requestKeys(displayId: string | null, name: string, date: string): string[] {
  const keys: string[] = [];
  const id = collapse(displayId ?? '');
  if (id !== '') keys.push(`id:${id}`);
  const n = collapse(name);
  if (n !== '' && date !== '') keys.push(`nk:${n}|${date}`);
  return keys;
}

/** Fixes typed over a row's cells, by data row index and field. */
export type RowFixes = Record<number, Partial<ImportCells>>;

export type RowStatus =
  | { kind: 'ready'; fixed: boolean }
  | { kind: 'exists' }
  | { kind: 'duplicate'; of: number; fixedBoth: boolean; fixedEarlier: boolean }
  | { kind: 'invalid'; errors: string[] };

export interface PlannedRow {
  index: number;
  row: number;
  original: ImportCells;
  cells: ImportCells;
  fixed: boolean;
  value: ImportValue | null;
  status: RowStatus;
}

export function rowCells(row: readonly string[], mapping: ImportMapping): ImportCells {
  const out = {} as ImportCells;
  for (const f of IMPORT_FIELDS) {
    const at = mapping[f.id];
    out[f.id] = at === null ? '' : (row[at] ?? '').trim();
  }
  return out;
}

/** Every data row with its checked value and what the run will do with it. */
export function planImport(
  sheet: Sheet,
  mapping: ImportMapping,
  fixes: RowFixes,
  existingKeys: ReadonlySet<string>,
): PlannedRow[] {
  const seen = new Map<string, PlannedRow>();
  return sheet.rows.map((raw, index) => {
    const original = rowCells(raw, mapping);
    const cells = { ...original };
    let fixed = false;
    for (const [field, value] of Object.entries(fixes[index] ?? {}) as [ImportField, string][]) {
      if (mapping[field] === null) continue;
      const v = value.trim();
      if (v !== original[field]) fixed = true;
      cells[field] = v;
    }
    const { value, errors } = checkImportRow(cells);
    const planned: PlannedRow = {
      index,
      row: index + 2,
      original,
      cells,
      fixed,
      value,
      status: { kind: 'invalid', errors },
    };
    if (!value) return planned;
    const [first, second] = requestKeys(value.displayId, value.requesterName, value.arrivalDate);
    const keys = [first, second].filter((k): k is string => k !== undefined);
    if (keys.some((k) => existingKeys.has(k))) {
      planned.status = { kind: 'exists' };
      return planned;
    }
    const earlier = keys.map((k) => seen.get(k)).find((p) => p !== undefined);
    if (earlier) {
      planned.status = {
        kind: 'duplicate',
        of: earlier.row,
        fixedBoth: earlier.fixed && fixed,
        fixedEarlier: earlier.fixed && !fixed,
      };
      return planned;
    }
    for (const k of keys) seen.set(k, planned);
    planned.status = { kind: 'ready', fixed };
    return planned;
  });
}

export function statusLabel(p: PlannedRow): string {
  const s = p.status;
  switch (s.kind) {
    case 'exists':
      return 'already exists — will be skipped';
    case 'duplicate':
      return s.fixedBoth
        ? `now matches row ${s.of} you also fixed — will be skipped`
        : s.fixedEarlier
          ? `now matches row ${s.of}, which you fixed — will be skipped`
          : `duplicate of row ${s.of} — will be skipped`;
    case 'invalid':
      return s.errors.join('; ');
    case 'ready':
      return s.fixed
        ? 'fixed · ready'
        : p.value?.arrivalTimeDefaulted
          ? 'ready · time assumed'
          : 'ready';
  }
}

/**
 * Rows the preview lists before the user asks for all: a file of thousands would otherwise be
 * drawn (and redrawn on every change of the page) in full before the first line can be read.
 */
export const PREVIEW_ROWS_AT_FIRST = 200;

/** Whether a row needs the user's eye: a problem, a fix of theirs, or an assumed arrival time. */
export function needsAttention(p: PlannedRow): boolean {
  return (
    p.status.kind === 'invalid' ||
    p.fixed ||
    (p.status.kind === 'ready' && p.value?.arrivalTimeDefaulted === true)
  );
}

/**
 * The rows the preview lists, in file order: every row when `all`, else the first
 * `PREVIEW_ROWS_AT_FIRST` and every later row that needs attention.
 */
export function previewRows(plan: readonly PlannedRow[], all: boolean): readonly PlannedRow[] {
  if (all || plan.length <= PREVIEW_ROWS_AT_FIRST) return plan;
  return plan.filter((p, i) => i < PREVIEW_ROWS_AT_FIRST || needsAttention(p));
}

export interface ImportTally {
  total: number;
  ready: number;
  exists: number;
  duplicates: number;
  invalid: number;
  timeAssumed: number;
}

export function tallyImport(rows: readonly PlannedRow[]): ImportTally {
  const count = (kind: RowStatus['kind']) => rows.filter((r) => r.status.kind === kind).length;
  return {
    total: rows.length,
    ready: count('ready'),
    exists: count('exists'),
    duplicates: count('duplicate'),
    invalid: count('invalid'),
    timeAssumed: rows.filter((r) => r.status.kind === 'ready' && r.value?.arrivalTimeDefaulted)
      .length,
  };
}

export function tallyLine(t: ImportTally): string {
  const parts = [`${t.ready} ready`];
  if (t.exists) parts.push(`${t.exists} already imported`);
  if (t.duplicates) parts.push(`${countOf(t.duplicates, 'duplicate', 'duplicates')} in this file`);
  if (t.invalid) parts.push(`${t.invalid} need fixing`);
  return `${countOf(t.total, 'row', 'rows')}: ${parts.join(', ')}`;
}

/** Minutes after midnight of an HH:MM time. */
export function minutesOf(time: string): number {
  return Number(time.slice(0, 2)) * 60 + Number(time.slice(3, 5));
}

const csvField = (v: string) => (/[",\r\n]/.test(v) ? `"${v.replace(/"/g, '""')}"` : v);

/** The example file offered for download, CRLF after every line. */
export function templateCsv(): string {
  const rows = [
    [
      'request_number',
      'requester_name',
      'requester_email',
      'requester_type',
      'channel',
      'request_text',
      'arrival_date',
      'arrival_time',
    ],
    [
      'REQ-2024-0012',
      'Jordan Avery',
      'jordan.avery@example.com',
      'citizen',
      'email',
      'Building permits issued for 14 Elm Street, 2020 to 2023',
      '2024-03-15',
      '10:30',
    ],
    [
      '',
      'The Valley Courier',
      'newsdesk@example.org',
      'media',
      'portal',
      'Paving contracts awarded in 2023, with bids, "final" invoices',
      '2024-03-18',
      '14:00',
    ],
  ];
  return rows.map((r) => r.map(csvField).join(',') + '\r\n').join('');
}
