/**
 * What the letter composer can fill in by itself: the values a request, its
 * recorded actions, its appeals and fees, and the signed-in officer already
 * hold. The user's own entries always win over these, so a known value is a
 * starting point, never a lock.
 */
import type { ClockEvent } from './clock-types';
import { receivedDateText } from './deadline-explanations';
import { fillInFields, type MergeValues } from './letter-composer';
import type { LetterTemplate } from './letter-templates';
import { instantDate } from './time-zone';
import { DETERMINATION_KIND_LABELS, vocabularyLabel } from './vocabularies';

/** The records the composer reads its known values from. */
export interface LetterSources {
  request: {
    displayId: string;
    requesterName?: string | null;
    sourceText?: string | null;
    arrivalAt?: string | null;
  };
  /** The agency's IANA time zone, in which the arrival is dated. */
  zone: string;
  /** Display name of the signed-in member who signs the letter, when known. */
  officerName: string | null;
  clockEvents: readonly ClockEvent[];
  /** The date the clock started (the deemed receipt), when the clock has one. */
  clockStart?: string | null;
  appeals: readonly {
    receivedAt?: string | null;
    determinationKind?: string | null;
    determinationReason?: string | null;
  }[];
  /** The request's fees with their amount and basis already written out. */
  fees: readonly { status?: string | null; amount: string; basis: string }[];
  /** Where each department searched, as attested when it closed its work. */
  searches: readonly { department: string; whereSearched?: string | null }[];
}

export type KnownValues = Readonly<Record<string, string>>;

const text = (value: string | null | undefined): string =>
  typeof value === 'string' ? value.trim() : '';

function arrivalDate(arrivalAt: string | null | undefined, zone: string): string {
  if (!arrivalAt) return '';
  try {
    return instantDate(arrivalAt, zone);
  } catch {
    return '';
  }
}

const byDate = (a: ClockEvent, b: ClockEvent) => a.date.localeCompare(b.date);

/** The clock counts the earliest acknowledgment, so its stated date is the one the requester was given. */
function approximateDate(events: readonly ClockEvent[]): string {
  const first = events.filter((e) => e.type === 'acknowledgment').sort(byDate)[0];
  return typeof first?.approximateDate === 'string' ? first.approximateDate : '';
}

/** The latest extension sets the date now promised. */
function latestExtension(events: readonly ClockEvent[]): ClockEvent | undefined {
  return events
    .filter((e) => e.type === 'extension')
    .sort(byDate)
    .at(-1);
}

/** A fee is only named when exactly one is still owed; with several the letter cannot guess. */
function owedFee(fees: LetterSources['fees']) {
  const owed = fees.filter((f) => f.status === 'pending' || f.status === 'demanded');
  return owed.length === 1 ? owed[0] : undefined;
}

function searchDescription(searches: LetterSources['searches']): string {
  return searches
    .filter((s) => text(s.whereSearched) !== '')
    .map((s) => `${s.department}: ${text(s.whereSearched)}`)
    .join('; ');
}

/**
 * Every merge value the records already answer, by field name. Fields with
 * nothing known are left out, so they stay for the user to fill in.
 */
export function knownLetterValues(sources: LetterSources): KnownValues {
  const { request } = sources;
  const extension = latestExtension(sources.clockEvents);
  const appeal = [...sources.appeals]
    .sort((a, b) => text(a.receivedAt).localeCompare(text(b.receivedAt)))
    .at(-1);
  const fee = owedFee(sources.fees);
  const determination = text(appeal?.determinationKind);
  const candidates: Record<string, string> = {
    requester_name: text(request.requesterName),
    request_id: text(request.displayId),
    received_date: receivedDateText(
      arrivalDate(request.arrivalAt, sources.zone),
      sources.clockStart,
    ),
    request_summary: text(request.sourceText),
    record_description: text(request.sourceText),
    approximate_date: approximateDate(sources.clockEvents),
    extension_reason: text(extension?.reason),
    revised_date: text(extension?.dateCertain),
    rao_name: text(sources.officerName),
    fee_amount: fee?.amount ?? '',
    fee_basis: text(fee?.basis),
    search_description: searchDescription(sources.searches),
    appeal_received_date: text(appeal?.receivedAt).slice(0, 10),
    appeal_determination: determination
      ? vocabularyLabel(DETERMINATION_KIND_LABELS, determination)
      : '',
    appeal_reasoning: text(appeal?.determinationReason),
  };
  return Object.fromEntries(Object.entries(candidates).filter(([, value]) => value !== ''));
}

/**
 * The fill-in values a template shows: what the user entered for a field
 * (even an emptied field) over what the records know, '' when neither.
 * Entries for fields the template does not use are kept, so switching the
 * letter type and back loses nothing the user typed.
 */
export function composerValues(
  template: LetterTemplate,
  known: KnownValues,
  entered: MergeValues,
): Record<string, string> {
  const values: Record<string, string> = {};
  for (const [name, value] of Object.entries(entered))
    if (typeof value === 'string') values[name] = value;
  for (const name of fillInFields(template)) {
    const own = entered[name];
    values[name] = typeof own === 'string' ? own : (known[name] ?? '');
  }
  return values;
}

/** The template's fill-in fields that are still blank, in template order. */
export function unfilledFields(template: LetterTemplate, values: MergeValues): string[] {
  return fillInFields(template).filter((name) => text(values[name]) === '');
}
