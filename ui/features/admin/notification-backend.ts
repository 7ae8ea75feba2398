/** Backend calls of the notification settings page. */
import { Amplify } from 'aws-amplify';
import { getCurrentUser } from 'aws-amplify/auth';
import { listAll } from '../../shared/data/list-all';
import { model, mutation } from '../../shared/data/client';
import { throwOnErrors } from '../../shared/data/errors';
import type { PrefsChanges, StoredPrefs } from '../../domain/notification-prefs';

export interface MyMembership extends StoredPrefs {
  id: string;
}

/** The signed-in member's own membership, or null when there is none yet. */
export async function loadMyMembership(): Promise<MyMembership | null> {
  const { userId } = await getCurrentUser();
  const rows = await listAll((opts) =>
    model('Membership').listMembershipByUserId(
      { userId },
      {
        ...opts,
        selectionSet: [
          'id',
          'emailNotifications',
          'desktopNotifications',
          'morningDigest',
          'quietHoursStart',
          'quietHoursEnd',
          'quietHoursTz',
        ] as const,
      },
    ),
  );
  return rows[0] ?? null;
}

export async function saveMyPrefs(membershipId: string, changes: PrefsChanges): Promise<void> {
  const answer = await mutation('updateMyNotificationPrefs')({ membershipId, ...changes });
  throwOnErrors(answer.errors, 'save failed');
}

export async function sendTestReminder(): Promise<void> {
  const answer = await mutation('sendTestReminder')({});
  throwOnErrors(answer.errors, 'test reminder failed');
}

/**
 * Asks for the feed's state or changes it. A feed address given as a path is
 * made whole against the data service's own address (the server serves it).
 */
export async function callCalendarFeed(op: 'status' | 'rotate' | 'disable'): Promise<unknown> {
  const answer = await mutation('setCalendarFeed')({ op });
  throwOnErrors(answer.errors, 'calendar feed failed');
  if (typeof answer.data !== 'string') return answer.data;
  try {
    const doc = JSON.parse(answer.data) as Record<string, unknown>;
    if (typeof doc.url === 'string' && doc.url.startsWith('/')) {
      const endpoint = Amplify.getConfig().API?.GraphQL?.endpoint ?? window.location.href;
      doc.url = new URL(doc.url, endpoint).toString();
      return JSON.stringify(doc);
    }
  } catch {
    // the page reads an unusable reply as "off"
  }
  return answer.data;
}
