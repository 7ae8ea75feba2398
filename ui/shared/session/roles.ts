/**
 * The staff session read from the access token's claims, the role vocabulary,
 * the single-purpose tests and the six capabilities that gate navigation.
 */
import { hasCapability } from '../../domain/permissions';

export const ROLES = [
  'tenant-admin',
  'rao',
  'intake-clerk',
  'dept-responder',
  'reviewer',
  'appeals-officer',
  'supervisor',
  'auditor',
] as const;
export type Role = (typeof ROLES)[number];

export interface Session {
  tenantId: string | null;
  /** Raw role texts as the claim holds them (no trimming: " rao" is not `rao`). */
  roles: string[];
  /** Department ids; empty means all departments. */
  deptScope: string[];
}

export interface Capabilities {
  canIntake: boolean;
  canRoute: boolean;
  canRespond: boolean;
  canReview: boolean;
  canRelease: boolean;
  canAdmin: boolean;
}

export type CapabilityName = keyof Capabilities;

export const NO_CAPABILITIES: Capabilities = Object.freeze({
  canIntake: false,
  canRoute: false,
  canRespond: false,
  canReview: false,
  canRelease: false,
  canAdmin: false,
});

/** Splits a comma-joined claim. Empty or missing gives an empty list; parts are not trimmed. */
export function splitClaim(claim: unknown): string[] {
  if (typeof claim !== 'string' || claim === '') return [];
  return claim.split(',');
}

/** Builds the session from access-token claims. */
export function sessionFromClaims(claims: Record<string, unknown>): Session {
  const tenant = claims['custom:tenantId'];
  return {
    tenantId: typeof tenant === 'string' ? tenant : null,
    roles: splitClaim(claims['custom:roles']),
    deptScope: splitClaim(claims['custom:deptScope']),
  };
}

function hasAny(roles: readonly string[], wanted: readonly Role[]): boolean {
  return roles.some((r) => (wanted as readonly string[]).includes(r));
}

/** The navigation capabilities, each granted by the role set the permission table names for it. */
export function capabilitiesOf(roles: readonly string[]): Capabilities {
  return {
    canIntake: hasCapability(roles, 'canIntake'),
    canRoute: hasCapability(roles, 'canRoute'),
    canRespond: hasCapability(roles, 'canRespond'),
    canReview: hasCapability(roles, 'canReview'),
    canRelease: hasCapability(roles, 'canRelease'),
    canAdmin: hasCapability(roles, 'canAdmin'),
  };
}

function onlyRole(roles: readonly string[], role: Role): boolean {
  return roles.length === 1 && roles[0] === role;
}

export const isResponderOnly = (roles: readonly string[]): boolean =>
  onlyRole(roles, 'dept-responder');
export const isAppealsOnly = (roles: readonly string[]): boolean =>
  onlyRole(roles, 'appeals-officer');
export const isReviewerOnly = (roles: readonly string[]): boolean => onlyRole(roles, 'reviewer');

export type GuideRole =
  'responder' | 'appeals-officer' | 'admin' | 'rao' | 'clerk' | 'reviewer' | 'supervisor';

/** Which quick guide a role list gets, first match wins; null when none applies. */
export function guideRoleOf(roles: readonly string[]): GuideRole | null {
  if (isResponderOnly(roles)) return 'responder';
  if (isAppealsOnly(roles)) return 'appeals-officer';
  if (hasAny(roles, ['tenant-admin'])) return 'admin';
  if (hasAny(roles, ['rao'])) return 'rao';
  // A clerk logs requests but does not route or release them: the officer's guide would
  // describe screens the clerk does not have.
  if (hasAny(roles, ['intake-clerk'])) return 'clerk';
  if (hasAny(roles, ['reviewer'])) return 'reviewer';
  if (hasAny(roles, ['appeals-officer'])) return 'appeals-officer';
  if (hasAny(roles, ['dept-responder'])) return 'responder';
  if (hasAny(roles, ['supervisor', 'auditor'])) return 'supervisor';
  return null;
}
