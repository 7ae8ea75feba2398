/** What the review screens offer a session: Rescan follows the server's table. */
import { beforeEach, describe, expect, it, vi } from 'vitest';

const session = vi.hoisted(() => ({ roles: [] as string[] }));

vi.mock('../../shared/session/read-session', () => ({
  readSession: vi.fn(async () => ({ tenantId: 't1', roles: session.roles, deptScope: [] })),
}));
vi.mock('../../shared/data/tenant-context', async (importActual) => ({
  ...(await importActual<typeof import('../../shared/data/tenant-context')>()),
  loadTenant: vi.fn(async () => null),
  currentUserName: vi.fn(async () => 'ana'),
}));

import { loadViewer } from './review-data';

describe('loadViewer', () => {
  beforeEach(() => {
    session.roles = [];
  });

  it.each([
    [['reviewer'], true],
    [['rao'], true],
    [['intake-clerk'], true],
    [['dept-responder'], true],
    [['appeals-officer'], true],
    [['tenant-admin'], true],
    [['supervisor'], false],
    [['auditor'], false],
    [['supervisor', 'auditor'], false],
  ])('%o may rescan: %s', async (roles, rescan) => {
    session.roles = roles;
    const viewer = await loadViewer();
    expect(viewer.mayRescan).toBe(rescan);
    expect(viewer.isRao).toBe(roles.includes('rao'));
  });
});
