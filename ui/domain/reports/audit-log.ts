/**
 * The activity-history download: every event of the agency, oldest first,
 * as a spreadsheet for an auditor or attorney.
 */
import type { CalendarDate } from '../calendar-date';
import { csvText } from '../csv';
import { actorLabel, type MembersByUserId } from '../event-labels';

export interface AuditEvent {
  id: string;
  occurredAt?: string | null;
  type?: string | null;
  actor?: string | null;
  requestId?: string | null;
  workOrderId?: string | null;
  fileNodeId?: string | null;
  appealId?: string | null;
  payloadJson?: unknown;
}

export const AUDIT_COLUMNS = [
  'id',
  'occurredAt',
  'type',
  'actor',
  'actorName',
  'requestId',
  'workOrderId',
  'fileNodeId',
  'appealId',
  'payloadJson',
] as const;

export const NO_TENANT_FOR_AUDIT = 'No tenant context — cannot scope the audit export.';

/** A stored payload as text: text as stored, a parsed value written back as JSON. */
function payloadText(value: unknown): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'string') return value;
  return JSON.stringify(value) ?? '';
}

export function auditCsv(events: readonly AuditEvent[], members?: MembersByUserId): string {
  const sorted = [...events].sort((a, b) => {
    const x = a.occurredAt ?? '';
    const y = b.occurredAt ?? '';
    return x < y ? -1 : x > y ? 1 : 0;
  });
  return csvText(
    AUDIT_COLUMNS,
    sorted.map((e) => [
      e.id,
      e.occurredAt,
      e.type,
      e.actor,
      actorLabel(e.actor, members),
      e.requestId,
      e.workOrderId,
      e.fileNodeId,
      e.appealId,
      payloadText(e.payloadJson),
    ]),
  );
}

export function auditFileName(today: CalendarDate): string {
  return `audit-log-${today}.csv`;
}
