/** Backend reads behind the desktop controller: the glance rollup and the toast preferences. */
import { getCurrentUser } from 'aws-amplify/auth';
import { localToday } from '../../domain/calendar-date';
import { tenantCalendar } from '../../domain/tenant-calendar';
import { dueSoonDays } from '../../domain/deadline-light';
import { model } from '../../shared/data/client';
import { listAll } from '../../shared/data/list-all';
import { loadTenant } from '../../shared/data/tenant-context';
import { rollupOfItems, type GlanceRollup } from '../../shared/host/glance';
import { buildOpenItems, OPEN_ITEM_FIELDS } from '../../domain/open-items';
import type { Membership } from '../../domain/records';
import type { ToastPreferences } from '../../shared/host/toast-rules';

export async function loadGlanceRollup(): Promise<GlanceRollup> {
  const [requests, tenant] = await Promise.all([
    listAll((opts) => model('Request').list({ ...opts, selectionSet: OPEN_ITEM_FIELDS })),
    loadTenant(),
  ]);
  const calendar = tenantCalendar(tenant);
  const items = buildOpenItems(requests, calendar, localToday(), dueSoonDays(tenant));
  return rollupOfItems(items.map((item) => ({ ...item, due: item.due ?? null })));
}

type MemberPrefs = Partial<
  Pick<
    Membership,
    | 'desktopNotifications'
    | 'quietHoursStart'
    | 'quietHoursEnd'
    | 'quietHoursTz'
    | 'roles'
    | 'deptScope'
  >
>;

function texts(list: readonly (string | null)[] | null | undefined): string[] | undefined {
  if (!Array.isArray(list)) return undefined;
  return list.filter((x): x is string => typeof x === 'string' && x !== '');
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
  const roles = texts(member.roles);
  if (roles) prefs.roles = roles;
  const deptScope = texts(member.deptScope);
  if (deptScope) prefs.deptScope = deptScope;
  return prefs;
}

export async function loadToastPreferences(): Promise<ToastPreferences> {
  const { userId } = await getCurrentUser();
  const members = await listAll((opts) =>
    model('Membership').listMembershipByUserId(
      { userId },
      {
        ...opts,
        selectionSet: [
          'id',
          'emailNotifications',
          'desktopNotifications',
          'quietHoursStart',
          'quietHoursEnd',
          'quietHoursTz',
          'morningDigest',
          'roles',
          'deptScope',
        ],
      },
    ),
  );
  return preferencesOf(members[0]);
}
