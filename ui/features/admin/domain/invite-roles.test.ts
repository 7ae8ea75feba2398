import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { INVITE_ROLES, roleLabels } from './invite-roles';

const table = JSON.parse(
  readFileSync(new URL('../../../../backend/schema/permissions.json', import.meta.url), 'utf8'),
) as { roles: string[] };

describe('invite roles', () => {
  it('offers every role the server knows, the auditor included, each with its words', () => {
    expect(INVITE_ROLES.map((r) => r.id).sort()).toEqual([...table.roles].sort());
    const auditor = INVITE_ROLES.find((r) => r.id === 'auditor');
    expect(auditor?.label).toBe('Auditor (read-only)');
    expect(INVITE_ROLES.every((r) => r.description.trim() !== '')).toBe(true);
  });

  it.each([
    [['auditor'], 'Auditor (read-only)'],
    [['rao', 'reviewer'], 'Records Access Officer, Reviewer'],
    [['rao', 'mystery'], 'Records Access Officer, mystery'],
    [[], ''],
  ])('shows %j as %j', (roles, shown) => {
    expect(roleLabels(roles)).toBe(shown);
  });
});
