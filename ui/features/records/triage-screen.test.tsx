// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { addDays, localToday } from '../../domain/calendar-date';
import TriageScreen from './triage-screen';
import { queueRows } from './triage-data';

const due = addDays(localToday(), 40);
const calls: { name: string; args: Record<string, unknown> }[] = [];

vi.mock('../../shared/session/read-session', () => ({
  readSession: vi.fn(async () => ({ tenantId: 't1', roles: ['rao'], deptScope: [] })),
}));
vi.mock('../../shared/data/tenant-context', () => ({
  loadTenant: vi.fn(async () => null),
  readAiConfig: vi.fn(() => ({ enabled: false, kinds: [] })),
  aiKindEnabled: vi.fn(() => false),
}));
vi.mock('../../shared/data/backend-call', () => ({
  callMutation: vi.fn(async (name: string, args: Record<string, unknown>) => {
    calls.push({ name, args });
    return true;
  }),
}));
vi.mock('./triage-data', async (importOriginal) => {
  const real = await importOriginal<typeof import('./triage-data')>();
  return {
    ...real,
    loadTriage: vi.fn(async () => ({
      rows: real.queueRows(
        [
          {
            id: 'r1',
            displayId: 'REQ-2026-0001',
            status: 'intake',
            requesterName: 'Dana',
            sourceText: 'building permits for 12 Main St',
            initialResponseDue: due,
          },
        ],
        [],
      ),
      departments: [
        { id: 'c', name: 'Clerk', slug: null },
        { id: 'a', name: 'Assessor', slug: null },
        { id: 'b', name: 'Building', slug: null },
      ],
      catalogue: [{ deptId: 'b', name: 'Permits', keywords: [] }],
      suggestions: [],
    })),
  };
});

afterEach(() => {
  cleanup();
  calls.length = 0;
});

describe('TriageScreen', () => {
  it('routes checked departments in checking order, then moves the request to routed', async () => {
    render(<TriageScreen />);
    fireEvent.click(await screen.findByRole('row', { name: 'Route REQ-2026-0001, Dana' }));
    const editor = screen.getByRole('region', { name: 'Route REQ-2026-0001' });
    expect(within(editor).getByText('Suggested')).toBeTruthy();
    for (const name of ['Clerk', 'Assessor', 'Building'])
      fireEvent.click(within(editor).getByRole('checkbox', { name }));
    fireEvent.change(within(editor).getAllByLabelText(/Instructions/)[0]!, {
      target: { value: ' only logs ' },
    });
    fireEvent.click(within(editor).getByRole('button', { name: 'Send to 3 departments' }));
    const dialog = await screen.findByRole('dialog');
    expect(dialog.textContent).toContain(
      'This will create 3 work orders for the departments below.',
    );
    expect(dialog.textContent).toContain(
      'The request status will change from New to Sent to departments.',
    );
    fireEvent.click(within(dialog).getByRole('button', { name: 'Confirm routing' }));
    await waitFor(() => expect(calls.map((c) => c.name)).toContain('moveRequestStatus'));
    expect(calls.filter((c) => c.name === 'routeRequest').map((c) => c.args.deptId)).toEqual([
      'c',
      'a',
      'b',
    ]);
    expect(calls[0]?.args).toMatchObject({ returnSpecInstructions: 'only logs', sequence: 1 });
    expect(calls[0]?.args).not.toHaveProperty('returnSpecJson');
    expect(calls.at(-1)?.args).toEqual({ requestId: 'r1', expectedStatus: 'intake', to: 'routed' });
  });

  it('keeps settled routed requests out of the queue', () => {
    const rows = queueRows(
      [
        { id: 'x', status: 'routed' },
        { id: 'y', status: 'routed' },
      ],
      [
        { requestId: 'x', status: 'acknowledged' },
        { requestId: 'y', status: 'bounced' },
      ],
    );
    expect(rows.map((r) => r.id)).toEqual(['y']);
  });
});
