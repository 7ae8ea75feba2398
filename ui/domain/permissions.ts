/**
 * Who may call what, read from the server's own permission table
 * (backend/schema/permissions.json). The server checks every call against the
 * same table; the interface asks it only to decide what to offer, so a screen
 * never shows an action the server would refuse, nor hides one it serves.
 */
import table from '../../backend/schema/permissions.json';

export type Operation = keyof typeof table.operations;
export type RoleSet = keyof typeof table.roleSets;
export type ModelName = keyof typeof table.models;
export type ModelAction = 'list' | 'get' | 'create' | 'update' | 'delete';
/** An operation of the schema, or a model action spelled `Model.action`. */
export type Permission = Operation | `${ModelName}.${ModelAction}`;

const roleSets: Readonly<Record<string, readonly string[]>> = table.roleSets;
const operations: Readonly<Record<string, { allow: string | readonly string[] }>> =
  table.operations;
const models: Readonly<Record<string, Readonly<Record<string, string>>>> = table.models;

/** The roles the table knows, in its order. */
export const TABLE_ROLES: readonly string[] = table.roles;
/** Roles that may read everything and change nothing (beyond their own devices and settings). */
export const READ_ONLY_ROLES: readonly string[] = table.readOnlyRoles;

function rolesOfAllow(allow: string | readonly string[]): readonly string[] {
  return typeof allow === 'string' ? (roleSets[allow] ?? []) : allow;
}

/** The roles the table lets call `permission`; none for a name it does not hold. */
export function rolesAllowed(permission: Permission): readonly string[] {
  const dot = permission.indexOf('.');
  if (dot < 0) {
    const rule = operations[permission];
    return rule ? rolesOfAllow(rule.allow) : [];
  }
  const set = models[permission.slice(0, dot)]?.[permission.slice(dot + 1)];
  return set ? rolesOfAllow(set) : [];
}

/** Whether any of the session's roles may call `permission`. Role texts are compared as held. */
export function may(roles: readonly string[], permission: Permission): boolean {
  const allowed = rolesAllowed(permission);
  return roles.some((role) => allowed.includes(role));
}

export type Capability = keyof typeof table.capabilities;

/** Whether the roles hold one of the navigation capabilities (by the role set the table names). */
export function hasCapability(roles: readonly string[], capability: Capability): boolean {
  return inRoleSet(roles, table.capabilities[capability] as RoleSet);
}

/**
 * Whether any of the roles is in a named role set: for the few rules the
 * server decides from an argument (moving to assembling or elsewhere), which
 * it also reads from these sets.
 */
export function inRoleSet(roles: readonly string[], set: RoleSet): boolean {
  const members = roleSets[set] ?? [];
  return roles.some((role) => members.includes(role));
}
