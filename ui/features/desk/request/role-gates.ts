/**
 * Who may do what on the request page, from the session's roles. The
 * backend checks again; these decide what the page offers.
 */
import { OPEN_REQUEST_STATUSES } from '../../../domain/vocabularies';

const hasAny = (roles: readonly string[], wanted: readonly string[]) =>
  roles.some((r) => wanted.includes(r));

/** Place or lift a legal hold: records officer, administrator, supervisor. */
export function mayChangeLegalHold(roles: readonly string[]): boolean {
  return hasAny(roles, ['rao', 'tenant-admin', 'supervisor']);
}

/**
 * Move a request between statuses other than assembling (route, withdraw,
 * deflect): records officer, administrator.
 */
export function mayMoveRequest(roles: readonly string[]): boolean {
  return hasAny(roles, ['rao', 'tenant-admin']);
}

/** Advance a fully returned request to assembling: records officer, intake clerk. */
export function mayAdvanceToAssembling(roles: readonly string[]): boolean {
  return hasAny(roles, ['rao', 'intake-clerk']);
}

/** Download the court record packet: appeals officer, supervisor, records officer, administrator. */
export function mayDownloadCourtPacket(roles: readonly string[]): boolean {
  return hasAny(roles, ['appeals-officer', 'supervisor', 'rao', 'tenant-admin']);
}

/** Revoke a release package and its links: records officer, administrator. */
export function mayRevokeRelease(roles: readonly string[]): boolean {
  return hasAny(roles, ['rao', 'tenant-admin']);
}

const READ_ONLY_ROLES = ['supervisor', 'auditor'];

/**
 * Recording legal actions is for staff who act on requests: anyone holding a
 * role other than the two read-only ones.
 */
export function mayRecordLegalActions(roles: readonly string[]): boolean {
  return roles.some((r) => !READ_ONLY_ROLES.includes(r));
}

/** Whether the request is still live (its legal record can still move). */
export function isLiveRequest(status: string | null | undefined): boolean {
  return (
    typeof status === 'string' && (OPEN_REQUEST_STATUSES as readonly string[]).includes(status)
  );
}
