import { describe, expect, it } from 'vitest';
import { inRoleSet, may, rolesAllowed, TABLE_ROLES } from './permissions';
import { GRANTABLE_ROLES, ROLE_LABELS } from './vocabularies';

const ACTING = [
  'tenant-admin',
  'rao',
  'intake-clerk',
  'dept-responder',
  'reviewer',
  'appeals-officer',
];

describe('may', () => {
  it.each(TABLE_ROLES)('lets %s rescan a file exactly when it acts on requests', (role) => {
    expect(may([role], 'rescanFile')).toBe(ACTING.includes(role));
  });

  it.each([
    [['supervisor'], 'setRequestLegalHold', true],
    [['auditor'], 'setRequestLegalHold', false],
    [['intake-clerk'], 'routeRequest', false],
    [['tenant-admin'], 'routeRequest', true],
    [['reviewer'], 'setFileNodeFlags', true],
    [['appeals-officer'], 'setFileNodeFlags', false],
    [['dept-responder'], 'Appeal.create', true],
    [['auditor'], 'Appeal.create', false],
    [['rao'], 'Tenant.update', false],
    [['tenant-admin'], 'Tenant.update', true],
    [['rao'], 'submitPublicRequest', false],
    [['auditor', 'rao'], 'routeRequest', true],
    [[' rao'], 'routeRequest', false],
    [[], 'getFileRenderUrl', false],
  ] as const)('%o → %s: %s', (roles, permission, allowed) => {
    expect(may(roles, permission)).toBe(allowed);
  });

  it('allows nobody an operation or model the table does not hold', () => {
    const unknown = 'noSuchOperation' as Parameters<typeof may>[1];
    expect(rolesAllowed(unknown)).toEqual([]);
    expect(may(TABLE_ROLES, unknown)).toBe(false);
    expect(may(TABLE_ROLES, 'Nothing.get' as Parameters<typeof may>[1])).toBe(false);
  });

  it('reads the finer rules from the same role sets', () => {
    expect(inRoleSet(['intake-clerk'], 'assembling')).toBe(true);
    expect(inRoleSet(['tenant-admin'], 'assembling')).toBe(false);
  });
});

describe('role vocabulary against the table', () => {
  it('labels every role the table knows, and no other', () => {
    expect(Object.keys(ROLE_LABELS).sort()).toEqual([...TABLE_ROLES].sort());
  });

  it('lets an administrator grant every role but the auditor', () => {
    expect([...GRANTABLE_ROLES].sort()).toEqual(TABLE_ROLES.filter((r) => r !== 'auditor').sort());
  });
});
