/**
 * The Calendar settings domain: the checked payload of a change, and the server's answer
 * listing which open requests' dates move.
 */
import { UserFacingError } from '../../../shared/data/errors';

export interface CalendarDraft {
  closureDays: readonly string[];
  businessHoursOpen: string;
  businessHoursClose: string;
  timezone: string;
}

export interface CalendarPayload {
  closureDays: string[];
  businessHoursOpen: string | null;
  businessHoursClose: string | null;
  timezone: string | null;
}

const HOURS = /^([01]?\d|2[0-3]):[0-5]\d$/;
const DAY = /^\d{4}-\d{2}-\d{2}$/;

function realDate(text: string): boolean {
  if (!DAY.test(text)) return false;
  const [y = 0, m = 0, d = 0] = text.split('-').map(Number);
  const date = new Date(Date.UTC(y, m - 1, d));
  return date.getUTCFullYear() === y && date.getUTCMonth() === m - 1 && date.getUTCDate() === d;
}

export function isKnownTimeZone(zone: string): boolean {
  try {
    new Intl.DateTimeFormat('en-US', { timeZone: zone });
    return true;
  } catch {
    return false;
  }
}

/** The payload, or a UserFacingError with the text staff see. */
export function calendarPayload(draft: CalendarDraft): CalendarPayload {
  const open = draft.businessHoursOpen.trim();
  const close = draft.businessHoursClose.trim();
  for (const hours of [open, close]) {
    if (hours !== '' && !HOURS.test(hours)) {
      throw new UserFacingError('business hours must be blank or HH:MM (e.g. 09:00)');
    }
  }
  const days: string[] = [];
  for (const day of draft.closureDays.flatMap((entry) => entry.split(/[\s,]+/))) {
    if (day === '') continue;
    if (!realDate(day)) throw new UserFacingError(`closure days must be YYYY-MM-DD — got "${day}"`);
    if (!days.includes(day)) days.push(day);
  }
  const zone = draft.timezone.trim();
  if (zone !== '' && !isKnownTimeZone(zone)) {
    throw new UserFacingError(
      `"${zone}" is not a recognized time zone. Choose one from the list so deadlines compute correctly.`,
    );
  }
  return {
    closureDays: days.sort(),
    businessHoursOpen: open === '' ? null : open,
    businessHoursClose: close === '' ? null : close,
    timezone: zone === '' ? null : zone,
  };
}

export interface ClockDates {
  deemedReceiptDate: string | null;
  initialResponseDue: string | null;
  substantiveResponseDue: string | null;
  appealWindowEnds: string | null;
}

export interface MovedRequest {
  requestId: string;
  displayId: string | null;
  requesterName: string | null;
  before: ClockDates;
  after: ClockDates;
}

export interface CalendarChangeAnswer {
  preview: boolean;
  reason: string;
  moved: MovedRequest[];
}

const DATE_FIELDS = [
  'deemedReceiptDate',
  'initialResponseDue',
  'substantiveResponseDue',
  'appealWindowEnds',
] as const;

function readDates(value: unknown): ClockDates {
  const record =
    typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  const out: ClockDates = {
    deemedReceiptDate: null,
    initialResponseDue: null,
    substantiveResponseDue: null,
    appealWindowEnds: null,
  };
  for (const field of DATE_FIELDS) {
    const v = record[field];
    out[field] = typeof v === 'string' ? v : null;
  }
  return out;
}

export function readCalendarChange(raw: unknown): CalendarChangeAnswer {
  let value: unknown = raw;
  if (typeof raw === 'string') {
    try {
      value = JSON.parse(raw);
    } catch {
      value = null;
    }
  }
  const record =
    typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  const moved = Array.isArray(record.moved) ? (record.moved as unknown[]) : [];
  return {
    preview: record.preview === true,
    reason: typeof record.reason === 'string' ? record.reason : '',
    moved: moved.map((entry) => {
      const m =
        typeof entry === 'object' && entry !== null ? (entry as Record<string, unknown>) : {};
      return {
        requestId: typeof m.requestId === 'string' ? m.requestId : '',
        displayId: typeof m.displayId === 'string' ? m.displayId : null,
        requesterName: typeof m.requesterName === 'string' ? m.requesterName : null,
        before: readDates(m.before),
        after: readDates(m.after),
      };
    }),
  };
}

/** The date fields that differ, with their labels, for one moved request. */
export function movedDates(
  move: MovedRequest,
): { label: string; before: string | null; after: string | null }[] {
  const labels: Record<(typeof DATE_FIELDS)[number], string> = {
    deemedReceiptDate: 'Received (deemed)',
    initialResponseDue: 'Initial response due',
    substantiveResponseDue: 'Substantive response due',
    appealWindowEnds: 'Appeal window ends',
  };
  return DATE_FIELDS.filter((f) => move.before[f] !== move.after[f]).map((f) => ({
    label: labels[f],
    before: move.before[f],
    after: move.after[f],
  }));
}
