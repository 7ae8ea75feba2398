/** The short-lived notice after automatic routing, with its undo window. */
import { countOf, nounFor } from '../../domain/plural';
import { parseJsonResult } from '../../shared/data/client';

export const UNDO_WINDOW_MS = 25_000;
export const DEFAULT_GATE = 0.85;

export interface AutoRouteNotice {
  requestId: string;
  routedByEventId: string;
  routedCount: number;
  belowGateCount: number;
  threshold: number;
  routedAt: number;
}

export interface AutoRouteOutcome {
  skipped: boolean;
  reason: string;
  notice: AutoRouteNotice;
}

/** Reads autoRouteRequest's answer (JSON text; absent counts as `{}`). */
export function readAutoRoute(requestId: string, data: unknown, now: number): AutoRouteOutcome {
  const doc = parseJsonResult(data);
  const count = (v: unknown) => (Array.isArray(v) ? v.length : 0);
  const threshold =
    typeof doc.threshold === 'number' && Number.isFinite(doc.threshold)
      ? doc.threshold
      : DEFAULT_GATE;
  return {
    skipped: doc.skipped === true,
    reason: typeof doc.reason === 'string' && doc.reason ? doc.reason : 'disabled',
    notice: {
      requestId,
      routedByEventId: typeof doc.routedByEventId === 'string' ? doc.routedByEventId : '',
      routedCount: count(doc.routed),
      belowGateCount: count(doc.belowGate),
      threshold,
      routedAt: now,
    },
  };
}

export function noticeVisible(notice: AutoRouteNotice | null, now: number): boolean {
  return !!notice && notice.routedCount >= 1 && now - notice.routedAt < UNDO_WINDOW_MS;
}

export function noticeText(notice: AutoRouteNotice): string {
  let text = `Sent to ${countOf(notice.routedCount, 'department', 'departments')} automatically`;
  if (notice.belowGateCount > 0) {
    text += `; ${notice.belowGateCount} less-certain ${nounFor(notice.belowGateCount, 'guess', 'guesses')} added as suggestions for you to confirm`;
  }
  return `${text}.`;
}

export function gateTipText(threshold: number): string {
  return `Only departments the suggestion is very confident about (at least ${Math.round(threshold * 100)}% sure) are sent automatically. You can undo this, and less-certain departments are left as suggestions for you to confirm.`;
}
