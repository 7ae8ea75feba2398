/**
 * A request's whole life on one date axis: one lane per thread of work (the legal deadline,
 * each department's work order, file review, the appeal, letters, the release), each with its
 * light, its span and the dated dots of what happened.
 */
import type { BusinessCalendar } from './business-calendar';
import { daysBetween, parseCalendarDate, type CalendarDate } from './calendar-date';
import { readClockEvents, readClockState } from './clock-types';
import { DUE_SOON_BUSINESS_DAYS, deadlineLight, type DeadlineLight } from './deadline-light';
import type { Appeal, Letter, Request, WorkOrder } from './records';
import { isTerminalWorkOrder } from './status-machines';
import { instantDate } from './time-zone';
import { LETTER_KIND_LABELS } from './vocabularies';

export type TimelineRequest = Pick<
  Request,
  'id' | 'displayId' | 'arrivalAt' | 'clockStateJson' | 'clockEventsJson'
>;
export type TimelineWorkOrder = Pick<
  WorkOrder,
  'id' | 'deptId' | 'sequence' | 'status' | 'internalDue' | 'updatedAt'
> & { createdAt?: string | null };
export interface TimelineEvent {
  type: string;
  occurredAt: string;
}
export type TimelineAppeal = Pick<Appeal, 'receivedAt' | 'determinedAt' | 'determinationKind'>;
export type TimelineLetter = Pick<Letter, 'sentAt' | 'kind' | 'subject'>;

export interface TimelineSources {
  request: TimelineRequest;
  workOrders: readonly TimelineWorkOrder[];
  events: readonly TimelineEvent[];
  appeals: readonly TimelineAppeal[];
  letters: readonly TimelineLetter[];
  departmentNames: ReadonlyMap<string, string>;
  calendar: BusinessCalendar;
  timeZone: string;
  today: CalendarDate;
  soonDays?: number;
}

export interface TimelineDot {
  date: CalendarDate;
  label: string;
}

export interface DueMarker {
  date: CalendarDate;
  label: string;
}

export interface Lane {
  key: string;
  title: string;
  isClock?: boolean;
  light: DeadlineLight;
  span?: { from: CalendarDate; to: CalendarDate };
  dots: TimelineDot[];
  note?: string;
  /** The legal due dates, drawn in red (the clock lane only). */
  dueMarkers?: DueMarker[];
}

export interface Timeline {
  displayId: string;
  from: CalendarDate;
  to: CalendarDate;
  today: CalendarDate;
  lanes: Lane[];
}

export const CLOCK_EVENT_LABELS: Readonly<Record<string, string>> = {
  acknowledgment: 'We acknowledged the request',
  extension: 'We extended the deadline (to a set date)',
  grant: 'Records released',
  denial: 'Request denied',
  withdrawal: 'Requester withdrew',
  'appeal-received': 'Appeal received',
  'appeal-determined': 'Appeal decided',
  'appeal-remand': 'Appeal sent back for another look',
  'fee-prepayment-demand': 'Asked for prepayment',
  'fee-payment-received': 'Payment received',
};

/**
 * Review events by the name this timeline reads them under. The server records a file sent
 * back for another look on appeal as `file.reopened-on-appeal`; it reads as `file.requeued`.
 */
const EVENT_ALIASES: Readonly<Record<string, string>> = {
  'file.reopened-on-appeal': 'file.requeued',
};

const REVIEW_EVENT_LABELS: Readonly<Record<string, string>> = {
  'file.uploaded': 'File added',
  'file.cleared': 'File cleared for release',
  'file.withheld': 'File withheld',
  'file.routed-for-redaction': 'Sent for redaction',
  'file.requeued': 'Sent back for another look',
};

const RELEASE_EVENT_LABELS: Readonly<Record<string, string>> = {
  'release.assembled': 'Release prepared',
  'release.sent': 'Release sent',
  'release.downloaded': 'Requester downloaded it',
};

const TERMINAL_WORK_ORDER_LABELS: Readonly<Record<string, string>> = {
  returned: 'Returned',
  bounced: 'Bounced to intake',
  recalled: 'Recalled',
  expired_rerouted: 'Expired & rerouted',
};

export const NO_REVIEW_NOTE = 'no records reviewed yet';
export const NO_APPEAL_NOTE = 'no appeal on file';
export const NO_RELEASE_NOTE = 'nothing released to the requester yet';

function eventType(type: string): string {
  return EVENT_ALIASES[type] ?? type;
}

function latest(...dates: CalendarDate[]): CalendarDate {
  return dates.reduce((a, b) => (b > a ? b : a));
}

/**
 * Builds the lanes. Throws when an instant cannot be placed in the agency's zone (for example
 * one without an explicit offset); the screen shows that failure instead of a half-drawn record.
 */
export function buildTimeline(s: TimelineSources): Timeline {
  const zone = s.timeZone;
  const at = (instant: string): CalendarDate => instantDate(instant, zone);
  const arrival = s.request.arrivalAt ? at(s.request.arrivalAt) : s.today;
  const clock = readClockState(s.request.clockStateJson);
  const soon = s.soonDays ?? DUE_SOON_BUSINESS_DAYS;
  const legalDue = clock?.substantiveResponseDue?.date ?? clock?.initialResponseDue?.date;
  const appealDue = clock?.appealDeterminationDue?.date;

  const lanes: Lane[] = [];

  // The legal deadline.
  const clockDots: TimelineDot[] = [{ date: arrival, label: 'Arrived' }];
  const deemed = clock?.deemedReceipt?.date;
  if (deemed && deemed !== arrival) clockDots.push({ date: deemed, label: 'Deemed receipt' });
  for (const e of readClockEvents(s.request.clockEventsJson)) {
    const date = parseCalendarDate(e.date);
    if (date) clockDots.push({ date, label: CLOCK_EVENT_LABELS[e.type] ?? e.type });
  }
  const dueMarkers: DueMarker[] = [];
  if (clock?.initialResponseDue)
    dueMarkers.push({ date: clock.initialResponseDue.date, label: 'Initial due' });
  if (clock?.substantiveResponseDue)
    dueMarkers.push({ date: clock.substantiveResponseDue.date, label: 'Substantive due' });
  lanes.push({
    key: 'clock',
    title: 'Legal deadline',
    isClock: true,
    light: deadlineLight(s.calendar, legalDue, s.today, clock?.clockState ?? 'running', soon),
    span: { from: arrival, to: s.today },
    dots: clockDots,
    dueMarkers,
  });

  // One lane per work order, oldest first.
  const orders = [...s.workOrders]
    .map((wo) => ({ wo, created: wo.createdAt ? at(wo.createdAt) : arrival }))
    .sort((a, b) => (a.wo.createdAt ?? '').localeCompare(b.wo.createdAt ?? ''));
  for (const { wo, created } of orders) {
    const name = s.departmentNames.get(wo.deptId) ?? wo.deptId;
    const title = (wo.sequence ?? 1) > 1 ? `${name} (chase ${wo.sequence})` : name;
    const dots: TimelineDot[] = [{ date: created, label: 'Routed' }];
    const internalDue = parseCalendarDate(wo.internalDue);
    if (internalDue) dots.push({ date: internalDue, label: 'Internal due' });
    const status = wo.status ?? '';
    if (isTerminalWorkOrder(status)) {
      const ended = wo.updatedAt ? at(wo.updatedAt) : created;
      dots.push({ date: ended, label: TERMINAL_WORK_ORDER_LABELS[status] ?? (status || 'Done') });
      lanes.push({
        key: `wo:${wo.id}`,
        title,
        light: 'neutral',
        span: { from: created, to: ended },
        dots,
      });
    } else {
      lanes.push({
        key: `wo:${wo.id}`,
        title,
        light: deadlineLight(s.calendar, internalDue, s.today, 'running', soon),
        span: { from: created, to: s.today },
        dots,
      });
    }
  }

  // File review.
  const reviewDots: TimelineDot[] = [];
  for (const e of s.events) {
    const label = REVIEW_EVENT_LABELS[eventType(e.type)];
    if (label) reviewDots.push({ date: at(e.occurredAt), label });
  }
  lanes.push({
    key: 'review',
    title: 'Records reviewed',
    light: 'neutral',
    dots: reviewDots,
    ...(reviewDots.length ? {} : { note: NO_REVIEW_NOTE }),
  });

  // The appeal: only the first one on file.
  const appeal = s.appeals[0];
  const appealDots: TimelineDot[] = [];
  let appealLane: Lane = { key: 'appeal', title: 'Appeal', light: 'neutral', dots: appealDots };
  if (appeal) {
    const received = parseCalendarDate(appeal.receivedAt);
    if (received) appealDots.push({ date: received, label: 'Appeal received' });
    const determined = parseCalendarDate(appeal.determinedAt);
    if (determined) {
      appealDots.push({ date: determined, label: appeal.determinationKind || 'determined' });
    } else {
      if (appealDue) appealDots.push({ date: appealDue, label: 'Determination due' });
      appealLane = {
        ...appealLane,
        light: deadlineLight(s.calendar, appealDue, s.today, 'running', soon),
        ...(received ? { span: { from: received, to: s.today } } : {}),
      };
    }
  }
  if (appealDots.length === 0) appealLane.note = NO_APPEAL_NOTE;
  lanes.push(appealLane);

  // Letters, when there are any.
  if (s.letters.length) {
    const letterDots = s.letters
      .filter((l) => l.sentAt)
      .map((l) => ({
        date: at(l.sentAt ?? ''),
        label:
          (l.kind ? (LETTER_KIND_LABELS as Record<string, string>)[l.kind] : undefined) ??
          (l.subject?.trim() || 'Letter sent'),
      }))
      .sort((a, b) => a.date.localeCompare(b.date));
    lanes.push({ key: 'letters', title: 'Letters sent', light: 'neutral', dots: letterDots });
  }

  // The release.
  const releaseEvents = s.events.filter((e) => RELEASE_EVENT_LABELS[e.type]);
  const releaseDots = releaseEvents.map((e) => ({
    date: at(e.occurredAt),
    label: RELEASE_EVENT_LABELS[e.type] ?? e.type,
  }));
  const releaseLane: Lane = {
    key: 'release',
    title: 'Records released',
    light: 'neutral',
    dots: releaseDots,
  };
  const first = releaseDots[0];
  const last = releaseDots[releaseDots.length - 1];
  if (first && last) {
    const downloaded = releaseEvents.some((e) => e.type === 'release.downloaded');
    releaseLane.span = { from: first.date, to: downloaded ? last.date : s.today };
  } else {
    releaseLane.note = NO_RELEASE_NOTE;
  }
  lanes.push(releaseLane);

  const to = latest(
    s.today,
    legalDue ?? arrival,
    appealDue ?? arrival,
    ...s.workOrders.map((wo) => parseCalendarDate(wo.internalDue) ?? arrival),
  );
  return {
    displayId: s.request.displayId ?? s.request.id,
    from: arrival,
    to,
    today: s.today,
    lanes,
  };
}

/** Where a date sits on the track, in percent (0–100). */
export function datePosition(from: CalendarDate, to: CalendarDate, date: CalendarDate): number {
  const total = Math.max(daysBetween(from, to), 1);
  return Math.min(100, Math.max(0, (daysBetween(from, date) / total) * 100));
}

/** A span's left edge and width in percent; never narrower than half a percent. */
export function spanPlacement(
  from: CalendarDate,
  to: CalendarDate,
  span: { from: CalendarDate; to: CalendarDate },
): { left: number; width: number } {
  const left = datePosition(from, to, span.from);
  return { left, width: Math.max(datePosition(from, to, span.to) - left, 0.5) };
}

export interface DotCluster {
  date: CalendarDate;
  dots: TimelineDot[];
  /** "<label> — <date>", or "<n> events — <date>: <labels>" for several. */
  label: string;
}

/** Dots of one lane grouped by date, in order of each date's first appearance. */
export function clusterDots(dots: readonly TimelineDot[]): DotCluster[] {
  const byDate = new Map<CalendarDate, TimelineDot[]>();
  for (const dot of dots) {
    const group = byDate.get(dot.date);
    if (group) group.push(dot);
    else byDate.set(dot.date, [dot]);
  }
  return [...byDate].map(([date, group]) => ({
    date,
    dots: group,
    label:
      group.length === 1
        ? `${group[0]?.label ?? ''} — ${date}`
        : `${group.length} events — ${date}: ${group.map((d) => d.label).join(', ')}`,
  }));
}

const LIGHT_WORDS: Readonly<Record<DeadlineLight, string>> = {
  ok: 'On track',
  warn: 'Due soon',
  over: 'Overdue',
  neutral: '',
};

/** The lane's light in words; empty for neutral. */
export function laneLightLabel(lane: Lane): string {
  return LIGHT_WORDS[lane.light];
}

/** What assistive technology reads for a lane's track. */
export function laneTrackLabel(lane: Lane): string {
  const head = lane.light === 'neutral' ? lane.title : `${lane.title} — ${LIGHT_WORDS[lane.light]}`;
  if (lane.dots.length === 0) return lane.note ? `${head}. ${lane.note}` : head;
  return `${head}. ${lane.dots.map((d) => `${d.label} ${d.date}`).join('; ')}`;
}
