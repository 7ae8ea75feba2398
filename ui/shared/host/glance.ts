/**
 * The tray glance: counts per light, the next deadlines, the tooltip, and
 * the rollup from the open-items queue.
 */
import type { GlanceLight } from './toast-rules';

export interface LightCounts {
  ok: number;
  warn: number;
  over: number;
}

export interface NextDeadline {
  requestId: string;
  label: string;
  dueDate: string;
  light: GlanceLight;
}

export interface GlanceState {
  counts: LightCounts;
  next: NextDeadline[];
}

export const MAX_NEXT = 5;

export function emptyGlance(): GlanceState {
  return { counts: { ok: 0, warn: 0, over: 0 }, next: [] };
}

function wholeCount(n: unknown): number {
  return typeof n === 'number' && Number.isFinite(n) && n > 0 ? Math.trunc(n) : 0;
}

/**
 * Whole, non-negative counts; `next` sorted by due date (stable), one entry
 * per request, at most five.
 *
 * The host refuses a whole glance in which two entries share a request id. A
 * request that is open and appealed at once yields two items (its own
 * deadline and its appeal window), so only the earlier of the pair is kept:
 * the menu line opens the same request either way.
 */
export function normaliseGlance(
  counts: Partial<LightCounts>,
  next: readonly NextDeadline[],
): GlanceState {
  const sorted = [...next].sort((a, b) =>
    a.dueDate < b.dueDate ? -1 : a.dueDate > b.dueDate ? 1 : 0,
  );
  const seen = new Set<string>();
  const unique: NextDeadline[] = [];
  for (const entry of sorted) {
    if (seen.has(entry.requestId)) continue;
    seen.add(entry.requestId);
    unique.push(entry);
    if (unique.length === MAX_NEXT) break;
  }
  return {
    counts: {
      ok: wholeCount(counts.ok),
      warn: wholeCount(counts.warn),
      over: wholeCount(counts.over),
    },
    next: unique,
  };
}

export function trayTooltip(counts: LightCounts): string {
  if (counts.over > 0) {
    const atRisk = counts.warn > 0 ? `, ${counts.warn} at risk` : '';
    return `Tavrimo — ${counts.over} overdue${atRisk}`;
  }
  if (counts.warn > 0) return `Tavrimo — ${counts.warn} at risk`;
  return 'Tavrimo — all deadlines on track';
}

/** One row of the open-items queue, as far as the glance reads it. */
export interface GlanceItem {
  requestId: string;
  displayId: string;
  who: string;
  due: string | null;
  light: 'ok' | 'warn' | 'over' | 'neutral';
}

export interface GlanceRollup {
  counts: LightCounts;
  next: NextDeadline[];
}

/** Counts the lit items and lists those with a due date, in the queue's order. */
export function rollupOfItems(items: readonly GlanceItem[]): GlanceRollup {
  const counts: LightCounts = { ok: 0, warn: 0, over: 0 };
  const next: NextDeadline[] = [];
  for (const item of items) {
    if (item.light === 'neutral') continue;
    counts[item.light] += 1;
    if (item.due) {
      next.push({
        requestId: item.requestId,
        label: `${item.displayId} — ${item.who}`,
        dueDate: item.due,
        light: item.light,
      });
    }
  }
  return { counts, next };
}
