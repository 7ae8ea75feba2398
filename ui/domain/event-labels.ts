/**
 * Sentences shown for audit-trail event types, and who did it.
 */

export const EVENT_TYPE_LABELS: Readonly<Record<string, string>> = {
  'file.uploaded': 'File added',
  'file.cleared': 'File cleared for release',
  'file.withheld': 'File withheld',
  'file.routed-for-redaction': 'Sent for redaction',
  'file.requeued': 'Sent back for another look',
  'release.assembled': 'Release prepared',
  'release.sent': 'Release sent',
  'release.downloaded': 'Requester downloaded it',
  acknowledgment: 'We acknowledged the request',
  extension: 'We extended the deadline (to a set date)',
  grant: 'Records released',
  denial: 'Request denied',
  withdrawal: 'Requester withdrew',
  'appeal-received': 'Appeal received',
  'appeal-determined': 'Appeal decided',
  'appeal-remand': 'Appeal sent back for another look',
  'fee-prepayment-demand': 'Asked for prepayment',
  'fee-payment-received': 'Payment received',
  'request.created': 'Request opened',
  'request.received': 'Request received',
  'request.routed': 'Sent to departments',
  'request.status-moved': 'Status changed',
  'request.implied-receipt-aging': 'Awaiting confirmed receipt',
  'intake.confirmed': 'Intake confirmed',
  'intake.dismissed': 'Intake draft dismissed',
  'clock.event-recorded': 'Deadline recalculated',
  'deadline.approaching': 'Deadline approaching',
  'deadline.due': 'Deadline due today',
  'deadline.overdue': 'Deadline overdue',
  'appeal.received': 'Appeal received',
  'appeal.determined': 'Appeal decided',
  'file.discarded': 'File discarded',
  'file.disposition-changed': 'File disposition changed',
  'file.flagged': 'File flagged for review',
  'file.redacted': 'File redacted',
  'file.redaction-lock-recovered': 'Redaction lock recovered',
  'file.redaction_opened': 'Redaction opened',
  'file.reopened-by-appeal': 'File reopened by appeal',
  'file.external_linked': 'External evidence linked',
  'file.reextracted': 'Container re-extracted',
  'file.scanned': 'File virus-scanned',
  'file.rescanned': 'File re-scanned',
  'file.viewed': 'File viewed',
  'file.downloaded': 'File downloaded',
  'release.delivered': 'Release delivered',
  'release.download': 'Release downloaded',
  'letter.sent': 'Letter sent',
  'hold.placed': 'Legal hold placed',
  'hold.lifted': 'Legal hold lifted',
  'workorder.transitioned': 'Department work updated',
  'workorder.bounced': 'Routing bounced',
  'campaign.member_confirmed': 'Added to campaign',
  'campaign.member_removed': 'Removed from campaign',
  'campaign.response_cloned': 'Campaign response sent',
  'ai.suggestion_created': 'AI suggestion added',
  'ai.suggestion_accepted': 'AI suggestion accepted',
  'ai.suggestion_dismissed': 'AI suggestion dismissed',
  'ai.auto_routed': 'Auto-routed by AI',
  'ai.auto_route_undone': 'Auto-route undone',
  'custody.byo_configured': 'Custody storage configured',
  'custody.byo_provisioned': 'Custody storage provisioned',
  'identity.entra_configured': 'Single sign-on configured',
  'device.registered': 'Device registered',
  'device.renamed': 'Device renamed',
  'device.revoked': 'Device revoked',
  'operator.view-as.consent-granted': 'Support access granted',
  'operator.view-as.consent-revoked': 'Support access revoked',
};

/**
 * The sentence for an event type. A type the catalog lacks is split at dots,
 * underscores and hyphens, joined with single spaces, and capitalised
 * ("custom.thing_done" → "Custom thing done").
 */
export function eventTypeLabel(type: string): string {
  if (Object.prototype.hasOwnProperty.call(EVENT_TYPE_LABELS, type))
    return EVENT_TYPE_LABELS[type] ?? type;
  const words = type
    .split(/[._-]+/)
    .filter((w) => w !== '')
    .join(' ');
  return words.charAt(0).toUpperCase() + words.slice(1).toLowerCase();
}

/** What the actor label needs to know of a member. */
export interface MemberName {
  displayName?: string | null;
  email?: string | null;
}

export type MembersByUserId =
  ReadonlyMap<string, MemberName> | Readonly<Record<string, MemberName | undefined>>;

function lookup(members: MembersByUserId | undefined, userId: string): MemberName | undefined {
  if (!members) return undefined;
  if (members instanceof Map) return members.get(userId);
  const record = members as Readonly<Record<string, MemberName | undefined>>;
  return Object.prototype.hasOwnProperty.call(record, userId) ? record[userId] : undefined;
}

/** "<display name> · <email>", or whichever exists; undefined when neither does. */
export function memberLabel(member: MemberName | undefined): string | undefined {
  const parts = [member?.displayName?.trim(), member?.email?.trim()].filter(
    (p): p is string => !!p,
  );
  return parts.length > 0 ? parts.join(' · ') : undefined;
}

/**
 * Who an event's `actor` was, for display: "System", "Unknown", "Requester",
 * "Automated" (`iam:`), "Public (anonymous)" (`api-key:`), a support operator
 * acting as a user (`operator-view-as:`), or a member (`user:` or a bare user
 * id) shown by name and email, or by the user id when unknown.
 */
export function actorLabel(actor: string | null | undefined, members?: MembersByUserId): string {
  if (actor === null || actor === undefined || actor === '' || actor === 'unknown')
    return 'Unknown';
  if (actor === 'system') return 'System';
  if (actor === 'requester') return 'Requester';
  if (actor.startsWith('iam:')) return 'Automated';
  if (actor.startsWith('api-key:')) return 'Public (anonymous)';
  if (actor.startsWith('operator-view-as:')) {
    const name = memberLabel(lookup(members, actor.slice('operator-view-as:'.length)));
    return name ? `${name} (support, view-as)` : 'Support operator (view-as)';
  }
  const userId = actor.startsWith('user:') ? actor.slice('user:'.length) : actor;
  return memberLabel(lookup(members, userId)) ?? userId;
}
