/**
 * A member's notification settings as the settings page edits them: the
 * form read from the stored membership, the quiet-hours checks, the changed
 * fields a save sends, and the calendar-feed reply and subscribe addresses.
 */

export interface StoredPrefs {
  emailNotifications?: boolean | null;
  desktopNotifications?: boolean | null;
  morningDigest?: boolean | null;
  quietHoursStart?: string | null;
  quietHoursEnd?: string | null;
  quietHoursTz?: string | null;
}

export interface PrefsForm {
  email: boolean;
  desktop: boolean;
  digest: boolean;
  quietOn: boolean;
  quietFrom: string;
  quietUntil: string;
  quietZone: string;
}

export interface PrefsChanges {
  emailNotifications?: boolean;
  desktopNotifications?: boolean;
  morningDigest?: boolean;
  quietHoursStart?: string;
  quietHoursEnd?: string;
  quietHoursTz?: string;
}

const text = (v: string | null | undefined): string => (typeof v === 'string' ? v : '');

/** The form a stored record opens with; `deviceZone` when no zone is stored. */
export function formOf(stored: StoredPrefs | null, deviceZone: string): PrefsForm {
  const s = stored ?? {};
  const from = text(s.quietHoursStart);
  const until = text(s.quietHoursEnd);
  return {
    email: s.emailNotifications !== false,
    desktop: s.desktopNotifications !== false,
    digest: s.morningDigest === true,
    quietOn: from !== '' && until !== '',
    quietFrom: from,
    quietUntil: until,
    quietZone: text(s.quietHoursTz) !== '' ? text(s.quietHoursTz) : deviceZone,
  };
}

/** Minutes since midnight of an exact `HH:MM` text, or null. */
export function clockMinutes(value: string): number | null {
  if (value.length !== 5 || value[2] !== ':') return null;
  const hh = value.slice(0, 2);
  const mm = value.slice(3);
  if (!/^\d\d$/.test(hh) || !/^\d\d$/.test(mm)) return null;
  const h = Number(hh);
  const m = Number(mm);
  return h > 23 || m > 59 ? null : h * 60 + m;
}

/** The first quiet-hours problem, or null (always null while quiet hours are off). */
export function quietHoursProblem(form: PrefsForm): string | null {
  if (!form.quietOn) return null;
  const from = clockMinutes(form.quietFrom);
  const until = clockMinutes(form.quietUntil);
  if (from === null || until === null) {
    return 'Enter both quiet-hours times as a 24-hour HH:MM (for example 21:00).';
  }
  if (from === until) return "Quiet hours start and end can't be the same time.";
  if (form.quietZone.trim() === '') return 'Pick a time zone for your quiet hours.';
  return null;
}

/** Only what differs from the stored record (an absent text counts as ""). */
export function changesOf(stored: StoredPrefs | null, form: PrefsForm): PrefsChanges {
  const before = formOf(stored, '');
  const out: PrefsChanges = {};
  if (form.email !== before.email) out.emailNotifications = form.email;
  if (form.desktop !== before.desktop) out.desktopNotifications = form.desktop;
  if (form.digest !== before.digest) out.morningDigest = form.digest;
  const s = stored ?? {};
  const next = form.quietOn
    ? { start: form.quietFrom, end: form.quietUntil, zone: form.quietZone.trim() }
    : { start: '', end: '', zone: '' };
  if (next.start !== text(s.quietHoursStart)) out.quietHoursStart = next.start;
  if (next.end !== text(s.quietHoursEnd)) out.quietHoursEnd = next.end;
  if (next.zone !== text(s.quietHoursTz)) out.quietHoursTz = next.zone;
  return out;
}

export interface FeedStatus {
  enabled: boolean;
  url?: string;
}

/** Reads a `setCalendarFeed` reply; null when it is unusable. */
export function feedStatusOf(reply: unknown): FeedStatus | null {
  if (typeof reply !== 'string' || reply === '') return null;
  let value: unknown;
  try {
    value = JSON.parse(reply);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const doc = value as Record<string, unknown>;
  if (typeof doc.enabled !== 'boolean') return null;
  if (!doc.enabled) return { enabled: false };
  return typeof doc.url === 'string' && doc.url !== ''
    ? { enabled: true, url: doc.url }
    : { enabled: true };
}

/** Whether calendar programs can subscribe to the address (http or https). */
export function isWebAddress(url: string): boolean {
  return /^https?:\/\//i.test(url);
}

/** The `webcal://` form calendar programs open directly. */
export function webcalAddress(url: string): string {
  return url.replace(/^https?:\/\//i, 'webcal://');
}

/** Google Calendar's add-by-address page for the feed. */
export function googleCalendarAddress(url: string): string {
  return `https://calendar.google.com/calendar/u/0/r?cid=${encodeURIComponent(url)}`;
}
