// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { Session } from '../../shared/session/roles';
import { WorkspaceOpening, type OpeningDeps } from './workspace-opening';

beforeEach(() => localStorage.clear());
afterEach(cleanup);

function deps(
  session: Session | Error,
  requireMfa: boolean | Error = false,
  methods: string[] = [],
): OpeningDeps {
  return {
    readSession: async () => (session instanceof Error ? Promise.reject(session) : session),
    loadTenant: async () =>
      requireMfa instanceof Error ? Promise.reject(requireMfa) : { id: 't', requireMfa },
    enabledMfaMethods: async () => methods,
    totp: {
      associate: async () => 'SECRET',
      userName: async () => 'u',
      verify: async () => undefined,
      setPreferred: async () => undefined,
    },
  };
}

const session = (roles: string[]): Session => ({ tenantId: 't', roles, deptScope: [] });

function open(d: OpeningDeps, path = '/triage') {
  return render(
    <MemoryRouter initialEntries={[path]}>
      <WorkspaceOpening
        userId="u1"
        loginId="jo.smith@town.gov"
        onSignOut={() => undefined}
        deps={d}
      />
    </MemoryRouter>,
  );
}

describe('workspace shapes', () => {
  it('gives a responder-only user the bare layout at any path', async () => {
    open(deps(session(['dept-responder'])), '/admin');
    expect(
      await screen.findByRole('heading', { name: /^Quick guide for department responders/ }),
    ).toBeTruthy();
    expect(screen.queryByRole('navigation', { name: 'Primary' })).toBeNull();
    expect(screen.queryByRole('link', { name: 'New request' })).toBeNull();
  });

  it('gives a responder who also reviews the full layout', async () => {
    open(deps(session(['dept-responder', 'reviewer'])));
    const nav = await screen.findByRole('navigation', { name: 'Primary' });
    expect([...nav.querySelectorAll('a')].map((a) => a.textContent)).toEqual([
      'Home',
      'Respond',
      'Review',
      'Release',
      'Appeals',
      'Reports',
      'Requests',
    ]);
  });

  it('opens with no capabilities when the session cannot be read', async () => {
    open(deps(new Error('boom')), '/admin');
    const nav = await screen.findByRole('navigation', { name: 'Primary' });
    // Only the phases that need no capability: nothing the session would have granted.
    expect([...nav.querySelectorAll('a')].map((a) => a.textContent)).toEqual([
      'Home',
      'Appeals',
      'Reports',
      'Requests',
    ]);
    expect(screen.getByRole('heading', { name: 'Not found' })).toBeTruthy();
  });

  it('demands enrollment only when the agency requires it and the user has no method', async () => {
    open(deps(session(['rao']), true));
    expect(
      await screen.findByRole('heading', { name: 'Set up two-factor authentication' }),
    ).toBeTruthy();
    cleanup();
    open(deps(session(['rao']), true, ['TOTP']));
    expect(await screen.findByRole('navigation', { name: 'Primary' })).toBeTruthy();
    cleanup();
    open(deps(session(['rao']), new Error('tenant read failed')));
    expect(await screen.findByRole('navigation', { name: 'Primary' })).toBeTruthy();
  });

  it('shows the guide once: dismissed stays dismissed', async () => {
    open(deps(session(['rao'])));
    (await screen.findByRole('button', { name: 'Got it' })).click();
    cleanup();
    open(deps(session(['rao'])));
    await screen.findByRole('navigation', { name: 'Primary' });
    expect(screen.queryByRole('region', { name: /Quick guide/ })).toBeNull();
    expect(localStorage.getItem('tavrimo.roleTraining.seen.u1')).toBe('2');
  });
});
