// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { forgetMemberNames } from '../../shared/session/person-label';
import AppealsScreen from './appeals-screen';

type Answer = { data?: unknown; errors?: { message: string }[] };

const backend = vi.hoisted(() => ({
  calls: [] as { op: string; args: Record<string, unknown> }[],
  handlers: {} as Record<string, (args: Record<string, unknown>) => Answer>,
  roles: ['tenant-admin'] as string[],
  tenant: { id: 't1', timezone: 'America/New_York', stateCopyEmail: null as string | null },
}));

vi.mock('../../shared/data/client', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../shared/data/client')>();
  const run = async (op: string, args: Record<string, unknown> = {}) => {
    backend.calls.push({ op, args });
    return backend.handlers[op]?.(args) ?? { data: [] };
  };
  return {
    ...real,
    mutation: (name: string) => (args?: Record<string, unknown>) => run(name, args),
    model: (name: string) => ({
      list: (a: Record<string, unknown>) => run(`${name}.list`, a),
      update: (a: Record<string, unknown>) => run(`${name}.update`, a),
    }),
  };
});
vi.mock('../../shared/session/read-session', () => ({
  readSession: vi.fn(async () => ({ tenantId: 't1', roles: backend.roles, deptScope: [] })),
}));
vi.mock('../../shared/data/tenant-context', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../shared/data/tenant-context')>()),
  loadTenant: vi.fn(async () => ({ ...backend.tenant })),
  invalidateTenant: vi.fn(),
}));

beforeEach(() => {
  forgetMemberNames();
  backend.calls = [];
  backend.roles = ['tenant-admin'];
  backend.tenant.stateCopyEmail = null;
  backend.handlers = {
    'Appeal.list': () => ({
      data: [
        {
          id: 'a1',
          requestId: 'r1',
          status: 'received',
          contested: 'denial',
          receivedAt: '2026-04-01',
          coogAppealSentAt: '2026-04-02T12:00:00Z',
        },
      ],
    }),
    'Request.list': () => ({ data: [{ id: 'r1', displayId: 'REQ-2026-0007' }] }),
    'MagicLinkSession.list': () => ({
      data: [{ id: 's1', appealId: 'a1', email: 'judge@example.org', status: 'bound' }],
    }),
    'Appeal.update': () => ({ data: { id: 'a1' } }),
    revokeMagicLink: () => ({ data: true }),
    setStateCopyAddress: (args) => {
      backend.tenant.stateCopyEmail = String(args.email) || null;
      return { data: true };
    },
  };
});
afterEach(cleanup);

const renderScreen = () =>
  render(
    <MemoryRouter>
      <AppealsScreen />
    </MemoryRouter>,
  );

describe('AppealsScreen', () => {
  it('shows the decision due date in the deadline instrument with its rule', async () => {
    backend.handlers['Request.list'] = () => ({
      data: [
        {
          id: 'r1',
          displayId: 'REQ-2026-0007',
          clockStateJson: JSON.stringify({
            clockState: 'appeal-pending',
            appealDeterminationDue: { date: '2099-01-02' },
          }),
        },
      ],
    });
    const { container } = renderScreen();
    await screen.findByText('2099-01-02', { selector: '.instrument-value' });
    const instrument = container.querySelector('.appeal-deadline .instrument');
    expect(instrument?.getAttribute('data-state')).toBe('ok');
    expect(instrument?.textContent).toContain('decision due (by law: 10 business days)');
    expect(instrument?.textContent).toContain('§89(4)(a)');
    expect(screen.getByRole('button', { name: 'About the appeal deadline' })).toBeTruthy();
  });

  it('asks in its own dialog before undoing a sent copy or revoking a guest link', async () => {
    renderScreen();
    const undo = await screen.findByRole('button', { name: 'Undo / mark not sent' });
    fireEvent.click(undo);
    const dialog = screen.getByRole('dialog', { name: 'Mark copy not sent' });
    expect(dialog.textContent).toContain('Mark the appeal copy to the Committee');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(backend.calls.some((c) => c.op === 'Appeal.update')).toBe(false);

    fireEvent.click(undo);
    fireEvent.click(screen.getByRole('button', { name: 'Mark not sent' }));
    await waitFor(() =>
      expect(backend.calls.find((c) => c.op === 'Appeal.update')?.args).toEqual({
        id: 'a1',
        coogAppealSentAt: null,
      }),
    );

    await waitFor(() =>
      expect((screen.getByRole('button', { name: 'Revoke' }) as HTMLButtonElement).disabled).toBe(
        false,
      ),
    );
    fireEvent.click(screen.getByRole('button', { name: 'Revoke' }));
    const revoke = screen.getByRole('dialog', { name: 'Revoke guest review link' });
    expect(revoke.textContent).toContain('judge@example.org');
    fireEvent.click(within(revoke).getByRole('button', { name: 'Revoke' }));
    await waitFor(() =>
      expect(backend.calls.find((c) => c.op === 'revokeMagicLink')?.args).toEqual({
        op: 'revoke',
        sessionId: 's1',
      }),
    );
  });

  it('reads the file record in plain words: names, reasons and what is still pending', async () => {
    backend.handlers['FileNode.list'] = () => ({
      data: [
        {
          id: 'f1',
          requestId: 'r1',
          name: 'memo.pdf',
          state: 'locked_internal',
          decidedBy: 'u-rev',
        },
        {
          id: 'f2',
          requestId: 'r1',
          name: 'memo (redacted).pdf',
          state: 'redacted',
          exemptions: ['87-2-b', '87-2-b', '87-2-g'],
          decidedBy: 'u-rev',
        },
        { id: 'f3', requestId: 'r1', name: 'log.xlsx', state: 'internal_pending_review' },
        { id: 'f4', requestId: 'r1', name: 'half-saved.pdf', state: 'redaction_pending' },
        { id: 'f5', requestId: 'r2', name: 'elsewhere.pdf', state: 'cleared' },
      ],
    });
    backend.handlers['Membership.list'] = () => ({
      data: [{ userId: 'u-rev', displayName: 'Rosa Reyes', email: 'rosa@millbrook.gov' }],
    });
    renderScreen();
    const table = await screen.findByRole('table', { name: 'Records and decisions' });
    await waitFor(() =>
      expect(within(table).getAllByText('Rosa Reyes · rosa@millbrook.gov')).toHaveLength(2),
    );
    const shown = within(table)
      .getAllByRole('row')
      .slice(1)
      .map((r) =>
        within(r)
          .getAllByRole('cell')
          .map((c) => c.textContent),
      );
    expect(shown).toEqual([
      [
        'memo.pdf',
        'Original kept back (blacked-out copy released)',
        '—',
        'Rosa Reyes · rosa@millbrook.gov',
      ],
      [
        'memo (redacted).pdf',
        'Released (redacted)',
        '87-2-b, 87-2-g',
        'Rosa Reyes · rosa@millbrook.gov',
      ],
    ]);
    expect(
      screen.getByText(
        '⚠ 1 file still pending review (log.xlsx) — the record above is incomplete until it is decided.',
      ),
    ).toBeTruthy();
  });

  it("writes the state copy to the agency's address, which an administrator changes", async () => {
    backend.tenant.stateCopyEmail = 'open@state.example';
    backend.handlers['Appeal.list'] = () => ({
      data: [{ id: 'a1', requestId: 'r1', status: 'received', receivedAt: '2026-04-01' }],
    });
    renderScreen();
    const write = await screen.findByRole('link', { name: 'Write the email' });
    await waitFor(() =>
      expect(write.getAttribute('href')).toMatch(/^mailto:open@state\.example\?subject=/),
    );
    fireEvent.click(await screen.findByRole('button', { name: 'Change address' }));
    fireEvent.change(screen.getByLabelText('Committee on Open Government email'), {
      target: { value: ' new@state.example ' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Save address' }));
    await waitFor(() =>
      expect(screen.getByRole('link', { name: 'Write the email' }).getAttribute('href')).toMatch(
        /^mailto:new@state\.example\?/,
      ),
    );
    expect(backend.calls.find((c) => c.op === 'setStateCopyAddress')?.args).toEqual({
      email: 'new@state.example',
    });
  });

  it('offers the address change to administrators only', async () => {
    backend.roles = ['appeals-officer'];
    renderScreen();
    expect(await screen.findByText('coog@dos.ny.gov')).toBeTruthy();
    await waitFor(() => expect(backend.calls.some((c) => c.op === 'Appeal.list')).toBe(true));
    expect(screen.queryByRole('button', { name: 'Change address' })).toBeNull();
  });
});
