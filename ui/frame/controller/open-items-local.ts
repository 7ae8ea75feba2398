/**
 * The open-items queue as the tray glance needs it. Kept local to the frame
 * until the dashboard's shared `buildOpenItems` is available to import.
 */
import type { BusinessCalendar } from '../../domain/business-calendar';
import type { CalendarDate } from '../../domain/calendar-date';
import { deadlineLight, LIGHT_RANK } from '../../domain/deadline-light';
import type { GlanceItem } from './glance';

export interface OpenItemRequest {
  id: string;
  displayId?: string | null;
  status?: string | null;
  requesterName?: string | null;
  initialResponseDue?: string | null;
  substantiveResponseDue?: string | null;
  appealed?: boolean | null;
  appealWindowEnds?: string | null;
  assignedRao?: string | null;
}

export interface OpenItem extends GlanceItem {
  key: string;
  kind: 'request' | 'appeal';
  owner: string | null;
}

const OPEN_STATUSES = new Set(['intake', 'routed', 'assembling', 'responded']);

export function buildOpenItems(
  requests: readonly OpenItemRequest[],
  calendar: BusinessCalendar,
  today: CalendarDate,
): OpenItem[] {
  const items: OpenItem[] = [];
  for (const r of requests) {
    const common = {
      requestId: r.id,
      displayId: r.displayId ?? r.id,
      who: r.requesterName ? r.requesterName : '—',
      owner: r.assignedRao ?? null,
    };
    if (r.status && OPEN_STATUSES.has(r.status)) {
      const due = r.substantiveResponseDue || r.initialResponseDue || null;
      items.push({ ...common, key: r.id, kind: 'request', due, light: deadlineLight(calendar, due, today) });
    }
    if (r.appealed) {
      const due = r.appealWindowEnds || null;
      items.push({
        ...common,
        key: `${r.id}-appeal`,
        kind: 'appeal',
        due,
        light: deadlineLight(calendar, due, today),
      });
    }
  }
  return items
    .map((item, index) => ({ item, index }))
    .sort((a, b) => {
      const rank = LIGHT_RANK[a.item.light] - LIGHT_RANK[b.item.light];
      if (rank !== 0) return rank;
      if (a.item.due !== b.item.due) {
        if (a.item.due === null) return 1;
        if (b.item.due === null) return -1;
        return a.item.due < b.item.due ? -1 : 1;
      }
      return a.index - b.index;
    })
    .map((x) => x.item);
}
