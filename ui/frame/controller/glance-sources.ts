/** Backend reads behind the desktop controller: the glance rollup and the toast preferences. */
import { getCurrentUser } from 'aws-amplify/auth';
import { localToday } from '../../domain/calendar-date';
import { tenantCalendar, type TenantCalendarFields } from '../../domain/tenant-calendar';
import { model } from '../../domain/backend/client';
import { listAll, type ListAnswer } from '../../domain/backend/list-all';
import { loadTenant } from '../../domain/backend/tenant-context';
import { rollupOfItems, type GlanceRollup } from './glance';
import { buildOpenItems, type OpenItemSource } from '../../domain/open-items';
import type { ToastPreferences } from './toast-rules';

const ROLLUP_FIELDS = [
  'id',
  'displayId',
  'status',
  'requesterName',
  'initialResponseDue',
  'substantiveResponseDue',
  'appealed',
  'appealWindowEnds',
  'assignedRao',
] as const;

export async function loadGlanceRollup(): Promise<GlanceRollup> {
  const [requests, tenant] = await Promise.all([
    listAll(
      (opts) => model<OpenItemSource>('Request').list({ ...opts, selectionSet: ROLLUP_FIELDS }),
    ),
    loadTenant(),
  ]);
  const calendar = tenantCalendar(tenant as TenantCalendarFields | null);
  const items = buildOpenItems(requests, calendar, localToday());
  return rollupOfItems(items.map((item) => ({ ...item, due: item.due ?? null })));
}

interface MemberPrefs {
  desktopNotifications?: boolean | null;
  quietHoursStart?: string | null;
  quietHoursEnd?: string | null;
  quietHoursTz?: string | null;
}

/** Maps a member's notification fields to toast preferences (a missing member gives none). */
export function preferencesOf(member: MemberPrefs | undefined): ToastPreferences {
  if (!member) return {};
  const prefs: ToastPreferences = {};
  if (member.desktopNotifications !== null && member.desktopNotifications !== undefined) {
    prefs.desktopToastsEnabled = member.desktopNotifications;
  }
  if (typeof member.quietHoursStart === 'string') prefs.quietHoursStart = member.quietHoursStart;
  if (typeof member.quietHoursEnd === 'string') prefs.quietHoursEnd = member.quietHoursEnd;
  if (typeof member.quietHoursTz === 'string') prefs.quietHoursTz = member.quietHoursTz;
  return prefs;
}

export async function loadToastPreferences(): Promise<ToastPreferences> {
  const { userId } = await getCurrentUser();
  const byUser = model<MemberPrefs>('Membership').listMembershipByUserId as (
    key: { userId: string },
    options: Record<string, unknown>,
  ) => Promise<ListAnswer<MemberPrefs>>;
  const members = await listAll((opts) =>
    byUser(
      { userId },
      {
        ...opts,
        selectionSet: ['id', 'emailNotifications', 'desktopNotifications', 'quietHoursStart', 'quietHoursEnd', 'quietHoursTz', 'morningDigest'],
      },
    ),
  );
  return preferencesOf(members[0]);
}
