/**
 * Loads the report lists once when a report screen opens, with the agency's
 * calendar. Changing the period never reloads: the figures are recounted
 * from what was read.
 */
import { useEffect, useState } from 'react';
import type { BusinessCalendar } from '../../domain/business-calendar';
import { DUE_SOON_BUSINESS_DAYS, dueSoonDays } from '../../domain/deadline-light';
import { tenantCalendar } from '../../domain/tenant-calendar';
import { loadTenant } from '../../shared/data/tenant-context';
import { readSession } from '../../shared/session/read-session';
import { loadReportRecords, type ReportRecords } from './report-data';

export type ReportLoad =
  | { state: 'loading' }
  | { state: 'failed' }
  | {
      state: 'ready';
      records: ReportRecords;
      calendar: BusinessCalendar;
      soonDays: number;
      tenantId: string | null;
    };

export function useReportRecords(withPacket: boolean, tag: string): ReportLoad {
  const [load, setLoad] = useState<ReportLoad>({ state: 'loading' });
  useEffect(() => {
    let live = true;
    (async () => {
      try {
        const session = await readSession();
        const [records, tenant] = await Promise.all([
          loadReportRecords(session.tenantId, withPacket),
          // Without the tenant record the default calendar still gives every figure.
          loadTenant().catch(() => null),
        ]);
        if (!live) return;
        setLoad({
          state: 'ready',
          records,
          calendar: tenantCalendar(tenant),
          soonDays: tenant ? dueSoonDays(tenant) : DUE_SOON_BUSINESS_DAYS,
          tenantId: session.tenantId,
        });
      } catch (error) {
        console.error(`[${tag}]`, error);
        if (live) setLoad({ state: 'failed' });
      }
    })();
    return () => {
      live = false;
    };
  }, [withPacket, tag]);
  return load;
}
