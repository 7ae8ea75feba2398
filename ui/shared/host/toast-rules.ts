/**
 * Which desk events become desktop notifications, what they say, and when
 * the user's preferences and quiet hours hold them back.
 */
import type { DeskEvent } from '../../domain/records';

export type GlanceLight = 'ok' | 'warn' | 'over';

export interface Toast {
  title: string;
  body: string;
  deepLink: string;
}

export interface ToastPreferences {
  desktopToastsEnabled?: boolean;
  quietHoursStart?: string;
  quietHoursEnd?: string;
  quietHoursTz?: string;
  /** The member's roles and departments: who a department's news is for. */
  roles?: readonly string[];
  deptScope?: readonly string[];
}

interface EventRow {
  title: string;
  body: string;
  light: Exclude<GlanceLight, 'ok'> | null;
}

export const EVENT_TABLE: Readonly<Record<string, EventRow>> = {
  'deadline.approaching': {
    title: 'Deadline approaching',
    body: 'A statutory deadline is due soon',
    light: 'warn',
  },
  'deadline.due': {
    title: 'Deadline due today',
    body: 'A statutory deadline is due today',
    light: 'warn',
  },
  'deadline.overdue': {
    title: 'Deadline overdue',
    body: 'A statutory deadline is OVERDUE',
    light: 'over',
  },
  'internal.approaching': {
    title: 'Work-order deadline approaching',
    body: 'A department work order is due soon',
    light: 'warn',
  },
  'internal.due': {
    title: 'Work-order deadline due today',
    body: 'A department work order is due today',
    light: 'warn',
  },
  'internal.overdue': {
    title: 'Work-order deadline overdue',
    body: 'A department work order is OVERDUE',
    light: 'over',
  },
  'workorder.transitioned': {
    title: 'Work order routed to you',
    body: 'A department work order was routed',
    light: null,
  },
  'file.cleared': {
    title: 'File cleared for release',
    body: 'A file was cleared in review',
    light: null,
  },
  'appeal.received': { title: 'Appeal received', body: 'A new appeal was filed', light: null },
  'appeal.approaching': {
    title: 'Appeal determination approaching',
    body: 'An appeal determination is due soon',
    light: 'warn',
  },
  'appeal.due': {
    title: 'Appeal determination due today',
    body: 'An appeal determination is due today',
    light: 'warn',
  },
  'appeal.overdue': {
    title: 'Appeal determination overdue',
    body: 'An appeal determination is OVERDUE',
    light: 'over',
  },
};

/** Statutory alerts: they come through quiet hours (never the desktop switch). */
const STATUTORY_ALERTS: ReadonlySet<string> = new Set([
  'deadline.due',
  'deadline.overdue',
  'appeal.due',
  'appeal.overdue',
]);

function own(type: string): EventRow | undefined {
  return Object.prototype.hasOwnProperty.call(EVENT_TABLE, type) ? EVENT_TABLE[type] : undefined;
}

/** The light an event moves the glance by, or null. */
export function lightOfEvent(type: string): 'warn' | 'over' | null {
  return own(type)?.light ?? null;
}

function payloadObject(payload: unknown): Record<string, unknown> | null {
  let value = payload;
  if (typeof payload === 'string') {
    try {
      value = JSON.parse(payload);
    } catch {
      return null;
    }
  }
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

function routedTransition(payload: unknown): boolean {
  const doc = payloadObject(payload);
  if (!doc) return false;
  const toState = doc.toState;
  const target = typeof toState === 'string' && toState !== '' ? toState : doc.to;
  return target === 'routed';
}

/** The notification for an event, or null when the event raises none. */
export function toastForEvent(event: DeskEvent): Toast | null {
  const row = own(event.type);
  if (!row) return null;
  if (event.type === 'workorder.transitioned' && !routedTransition(event.payloadJson)) return null;
  const body = event.requestId ? `${row.body} (request ${event.requestId})` : row.body;
  let deepLink = '/';
  if (event.deepLink) deepLink = event.deepLink;
  else if (event.requestId) deepLink = `/requests/${event.requestId}`;
  else if (event.appealId) deepLink = `/appeals/${event.appealId}`;
  return { title: row.title, body, deepLink };
}

/** Minutes since midnight of an "HH:MM" text, or null when it is not one. */
export function parseClockTime(text: string | undefined): number | null {
  if (typeof text !== 'string' || text.length !== 5 || text[2] !== ':') return null;
  const hh = text.slice(0, 2);
  const mm = text.slice(3);
  if (!/^\d\d$/.test(hh) || !/^\d\d$/.test(mm)) return null;
  const h = Number(hh);
  const m = Number(mm);
  if (h > 23 || m > 59) return null;
  return h * 60 + m;
}

/** Minute of the day at `now` in the zone (empty or unknown zone: UTC). */
export function minuteOfDayIn(now: Date, timeZone: string | undefined): number {
  const read = (zone: string): number => {
    const parts = new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      hour: '2-digit',
      minute: '2-digit',
      hourCycle: 'h23',
    }).formatToParts(now);
    const hour = Number(parts.find((p) => p.type === 'hour')?.value ?? 0) % 24;
    const minute = Number(parts.find((p) => p.type === 'minute')?.value ?? 0);
    return hour * 60 + minute;
  };
  const zone = timeZone && timeZone.trim() !== '' ? timeZone : 'UTC';
  try {
    return read(zone);
  } catch {
    return read('UTC');
  }
}

export function inQuietHours(prefs: ToastPreferences, now: Date): boolean {
  const start = parseClockTime(prefs.quietHoursStart);
  const end = parseClockTime(prefs.quietHoursEnd);
  if (start === null || end === null || start === end) return false;
  const minute = minuteOfDayIn(now, prefs.quietHoursTz);
  return start < end ? start <= minute && minute < end : minute >= start || minute < end;
}

export function isToastSuppressed(type: string, prefs: ToastPreferences, now: Date): boolean {
  if (prefs.desktopToastsEnabled === false) return true;
  if (STATUTORY_ALERTS.has(type)) return false;
  return inQuietHours(prefs, now);
}

/**
 * Whether an event is news for this member at all. A work order routed to a
 * department is for that department's responders (a responder without a
 * department scope answers for every department); every other event is for
 * every desk. Before the member's roles are known, routing news is held back.
 */
export function isEventForMember(event: DeskEvent, prefs: ToastPreferences): boolean {
  if (event.type !== 'workorder.transitioned') return true;
  if (!prefs.roles?.includes('dept-responder')) return false;
  const scope = prefs.deptScope ?? [];
  if (scope.length === 0) return true;
  const deptId = payloadObject(event.payloadJson)?.deptId;
  return typeof deptId === 'string' && scope.includes(deptId);
}
