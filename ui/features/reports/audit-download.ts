/** Reads the agency's whole activity history and saves it as a spreadsheet. */
import { localToday } from '../../domain/calendar-date';
import { auditCsv, auditFileName, NO_TENANT_FOR_AUDIT } from '../../domain/reports/audit-log';
import { model } from '../../shared/data/client';
import { UserFacingError } from '../../shared/data/errors';
import { listAll } from '../../shared/data/list-all';
import { memberDirectory, type MemberEntry } from '../../shared/data/tenant-context';
import { saveFile } from '../../shared/files/save-file';

export async function downloadAuditLog(tenantId: string | null): Promise<void> {
  if (!tenantId) throw new UserFacingError(NO_TENANT_FOR_AUDIT);
  const [events, members] = await Promise.all([
    listAll((o) =>
      model('Event').listEventsByTenant(
        { tenantId },
        {
          ...o,
          selectionSet: [
            'id',
            'occurredAt',
            'type',
            'actor',
            'requestId',
            'workOrderId',
            'fileNodeId',
            'appealId',
            'payloadJson',
          ],
        },
      ),
    ),
    // Names are a courtesy: without them the actors show by id.
    memberDirectory().catch(() => new Map<string, MemberEntry>()),
  ]);
  const text = auditCsv(events, members);
  saveFile(auditFileName(localToday()), new Blob([text], { type: 'text/csv;charset=utf-8' }));
}
