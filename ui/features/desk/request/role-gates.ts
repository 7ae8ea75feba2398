/**
 * What the request page offers, from the session's roles and the server's
 * permission table. The backend checks again; these decide what the page shows.
 */
import { inRoleSet, may } from '../../../domain/permissions';
import { OPEN_REQUEST_STATUSES } from '../../../domain/vocabularies';

/** Place or lift a legal hold. */
export function mayChangeLegalHold(roles: readonly string[]): boolean {
  return may(roles, 'setRequestLegalHold');
}

/** Move a request between statuses other than assembling (route, withdraw, deflect). */
export function mayMoveRequest(roles: readonly string[]): boolean {
  return may(roles, 'routeRequest');
}

/** Advance a fully returned request to assembling: the server asks the same role set. */
export function mayAdvanceToAssembling(roles: readonly string[]): boolean {
  return inRoleSet(roles, 'assembling');
}

/** Download the court record packet (the permission table's own role set for it). */
export function mayDownloadCourtPacket(roles: readonly string[]): boolean {
  return inRoleSet(roles, 'courtPacket');
}

/** Revoke a release package and its links. */
export function mayRevokeRelease(roles: readonly string[]): boolean {
  return may(roles, 'revokeMagicLink');
}

/** Recording legal actions is for staff who act on requests (every role but the read-only ones). */
export function mayRecordLegalActions(roles: readonly string[]): boolean {
  return may(roles, 'recordClockEvent');
}

/** Whether the request is still live (its legal record can still move). */
export function isLiveRequest(status: string | null | undefined): boolean {
  return (
    typeof status === 'string' && (OPEN_REQUEST_STATUSES as readonly string[]).includes(status)
  );
}
