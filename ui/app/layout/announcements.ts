/** Announcements from `listActiveAnnouncements` and the dismissed set on this workstation. */
import type { KeyValueStore } from './seen-marker';

export type AnnouncementSeverity = 'info' | 'warn' | 'critical';

export interface Announcement {
  id: string;
  severity: AnnouncementSeverity;
  title: string;
  message: string;
  expiresAt: string | null;
  createdAt: string | null;
  /** A notice the server raises about its own state (e.g. no virus scanning): not dismissable. */
  standing: boolean;
}

export const DISMISSED_KEY = 'tavrimo.dismissedAnnouncements';

const SEVERITIES: readonly string[] = ['info', 'warn', 'critical'];

function isRecord(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/**
 * Reads the query's data (JSON text or an object). Anything unusable gives an
 * empty list; elements that are not complete announcements are dropped.
 */
export function parseAnnouncements(data: unknown): Announcement[] {
  let doc: unknown = data;
  if (typeof data === 'string') {
    try {
      doc = JSON.parse(data);
    } catch {
      return [];
    }
  }
  if (!isRecord(doc) || !Array.isArray(doc.announcements)) return [];
  const out: Announcement[] = [];
  for (const a of doc.announcements) {
    if (!isRecord(a)) continue;
    const { id, severity, title, message, expiresAt, createdAt, standing } = a;
    if (typeof id !== 'string' || typeof title !== 'string' || typeof message !== 'string')
      continue;
    if (typeof severity !== 'string' || !SEVERITIES.includes(severity)) continue;
    out.push({
      id,
      severity: severity as AnnouncementSeverity,
      title,
      message,
      expiresAt: typeof expiresAt === 'string' ? expiresAt : null,
      createdAt: typeof createdAt === 'string' ? createdAt : null,
      standing: standing === true,
    });
  }
  return out;
}

export function readDismissed(store: KeyValueStore | null): Set<string> {
  try {
    const raw = store?.getItem(DISMISSED_KEY);
    if (!raw) return new Set();
    const parsed: unknown = JSON.parse(raw);
    if (!Array.isArray(parsed)) return new Set();
    return new Set(parsed.filter((x): x is string => typeof x === 'string'));
  } catch {
    return new Set();
  }
}

/** Adds an id to the stored set; storage failures are ignored. Returns the new set. */
export function dismissAnnouncement(store: KeyValueStore | null, id: string): Set<string> {
  const next = readDismissed(store);
  next.add(id);
  try {
    store?.setItem(DISMISSED_KEY, JSON.stringify([...next]));
  } catch {
    // the banner still hides for this display
  }
  return next;
}

export type BannerTone = 'over' | 'warn' | 'info';

export function toneOfSeverity(severity: AnnouncementSeverity): BannerTone {
  if (severity === 'critical') return 'over';
  if (severity === 'warn') return 'warn';
  return 'info';
}
