/**
 * The interface's capabilities against the server's permission table
 * (backend/schema/permissions.json): each capability must be granted by
 * exactly the roles of the role set the table names for it, so a screen is
 * never offered to someone the server refuses, nor hidden from someone it
 * serves.
 */
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { capabilitiesOf, ROLES, type CapabilityName } from './roles';

interface PermissionTable {
  roles: string[];
  readOnlyRoles: string[];
  roleSets: Record<string, string[]>;
  capabilities: Record<string, string>;
  operations: Record<string, { allow: string | string[] }>;
}

const table = JSON.parse(
  readFileSync(new URL('../../../backend/schema/permissions.json', import.meta.url), 'utf8'),
) as PermissionTable;

function rolesOf(allow: string | string[]): string[] {
  if (Array.isArray(allow)) return allow;
  const set = table.roleSets[allow];
  if (!set) throw new Error(`unknown role set ${allow}`);
  return set;
}

const CAPABILITIES: CapabilityName[] = [
  'canIntake',
  'canRoute',
  'canRespond',
  'canReview',
  'canRelease',
  'canAdmin',
];

describe('permission table and capabilities', () => {
  it('names the same roles as the interface', () => {
    expect([...table.roles].sort()).toEqual([...ROLES].sort());
  });

  it('defines every capability, and nothing else', () => {
    expect(Object.keys(table.capabilities).sort()).toEqual([...CAPABILITIES].sort());
  });

  it.each(CAPABILITIES)('%s is granted by exactly the roles of its role set', (capability) => {
    const setName = table.capabilities[capability];
    expect(setName).toBeDefined();
    const allowed = rolesOf(setName ?? '');
    for (const role of ROLES) {
      expect(capabilitiesOf([role])[capability], `${role} → ${capability}`).toBe(
        allowed.includes(role),
      );
    }
  });

  it('grants read-only roles no capability and nothing the server lets them change', () => {
    for (const role of table.readOnlyRoles) {
      expect(Object.values(capabilitiesOf([role])).some(Boolean), role).toBe(false);
    }
  });

  it('gates the operations behind each screen by the same roles as its capability', () => {
    const gates: [CapabilityName, string][] = [
      ['canIntake', 'submitRequest'],
      ['canIntake', 'confirmIntakeDraft'],
      ['canRoute', 'routeRequest'],
      ['canRelease', 'assembleReleasePackage'],
      ['canAdmin', 'inviteUser'],
    ];
    for (const [capability, operation] of gates) {
      const rule = table.operations[operation];
      expect(rule, operation).toBeDefined();
      const allowed = rolesOf(rule?.allow ?? []);
      for (const role of ROLES) {
        expect(allowed.includes(role), `${role} → ${operation}`).toBe(
          capabilitiesOf([role])[capability],
        );
      }
    }
  });
});
