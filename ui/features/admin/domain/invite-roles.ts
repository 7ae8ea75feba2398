/**
 * The roles an administrator can give a new member, in the order offered, each with the words
 * that say what it lets the person do. Every role the desk knows is offered, the read-only
 * auditor too: an agency under audit must be able to let the auditor in.
 */
import { ROLE_LABELS, type Role } from '../../../domain/vocabularies';

export interface InviteRole {
  id: Role;
  label: string;
  description: string;
}

const DESCRIPTIONS: Readonly<Record<Role, string>> = {
  'tenant-admin': 'Full access to settings, users, departments and billing.',
  rao: 'Runs the records desk — receives, routes and answers requests.',
  'intake-clerk': 'Logs new requests and starts the clock.',
  reviewer: 'Reviews and redacts files before they can be released.',
  'dept-responder': "Works one department's requests on a single screen, with no other navigation.",
  'appeals-officer': 'Decides appeals on a single screen, with no other navigation.',
  supervisor: 'Read-only oversight of everything; cannot change records.',
  auditor: 'Read-only access to every request and its history, for audits; cannot change records.',
};

const ORDER: readonly Role[] = [
  'tenant-admin',
  'rao',
  'intake-clerk',
  'reviewer',
  'dept-responder',
  'appeals-officer',
  'supervisor',
  'auditor',
];

export const INVITE_ROLES: readonly InviteRole[] = ORDER.map((id) => ({
  id,
  label: ROLE_LABELS[id],
  description: DESCRIPTIONS[id],
}));

/** A member's roles as the Users table shows them: labels joined by ", ", unknown ones as stored. */
export function roleLabels(roles: readonly string[]): string {
  return roles.map((r) => (Object.hasOwn(ROLE_LABELS, r) ? ROLE_LABELS[r as Role] : r)).join(', ');
}
