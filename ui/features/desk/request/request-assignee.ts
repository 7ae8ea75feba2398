/**
 * Who a request is assigned to, and to whom an officer may hand it on: the agency's active
 * members whose roles let them route requests (the routing capability).
 */
import { capabilitiesOf } from '../../../shared/session/roles';

export interface AssignableMember {
  userId: string | null;
  displayName?: string | null;
  email?: string | null;
  roles?: readonly (string | null)[] | null;
  status?: string | null;
}

export interface HandOnChoice {
  userId: string;
  label: string;
}

function nameOf(m: AssignableMember): string {
  const parts = [m.displayName?.trim(), m.email?.trim()].filter((p): p is string => !!p);
  return parts.length > 0 ? parts.join(' · ') : (m.userId ?? '');
}

/** Active officers other than the current assignee, by name. */
export function handOnChoices(
  members: readonly AssignableMember[],
  assignee: string | null | undefined,
): HandOnChoice[] {
  return members
    .filter(
      (m): m is AssignableMember & { userId: string } =>
        !!m.userId &&
        m.userId !== assignee &&
        (m.status ?? 'active') === 'active' &&
        capabilitiesOf((m.roles ?? []).filter((r): r is string => !!r)).canRoute,
    )
    .map((m) => ({ userId: m.userId, label: nameOf(m) }))
    .sort((a, b) => a.label.localeCompare(b.label));
}

const CLOSED = new Set(['closed', 'withdrawn', 'deflected']);

export function mayBeAssigned(status: string | null | undefined): boolean {
  return !CLOSED.has(status ?? 'intake');
}
