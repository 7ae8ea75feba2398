// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { addDays, localToday } from '../../../domain/calendar-date';
import DashboardScreen from './dashboard-screen';

const today = localToday();

vi.mock('../../../shared/session/read-session', () => ({
  readSession: vi.fn(async () => ({ tenantId: 't1', roles: ['rao'], deptScope: [] })),
}));
vi.mock('../../../shared/data/tenant-context', () => ({
  currentUserNames: vi.fn(async () => ['u-ana', 'ana']),
  loadTenant: vi.fn(async () => null),
}));
vi.mock('./desk-data', () => ({
  loadDesk: vi.fn(async () => ({
    requests: [
      {
        id: 'r1',
        displayId: 'REQ-2026-0101',
        status: 'routed',
        requesterName: 'Bo',
        initialResponseDue: addDays(today, -3),
        assignedRao: 'ana',
      },
      {
        id: 'r2',
        displayId: 'REQ-2026-0102',
        status: 'intake',
        requesterName: 'Cy',
        initialResponseDue: addDays(today, 30),
        assignedRao: 'ben',
      },
      {
        id: 'r3',
        displayId: 'REQ-2026-0103',
        status: 'closed',
        appealed: true,
        appealWindowEnds: addDays(today, 40),
        assignedRao: 'ana',
      },
    ],
    workOrders: [],
    departments: [],
    fees: [{ status: 'demanded', amountCents: 1250 }],
  })),
}));

// jsdom has no layout, so no scrolling either.
const scrollIntoView = vi.fn();
Element.prototype.scrollIntoView = scrollIntoView;

afterEach(cleanup);

describe('DashboardScreen', () => {
  it('shows my items, filters by a tile, and switches scope', async () => {
    render(
      <MemoryRouter>
        <DashboardScreen />
      </MemoryRouter>,
    );
    await waitFor(() => expect(screen.getByLabelText('Open request REQ-2026-0101')).toBeTruthy());
    expect(screen.getByLabelText('Open appeal REQ-2026-0103')).toBeTruthy();
    expect(screen.queryByLabelText('Open request REQ-2026-0102')).toBeNull();
    expect(screen.getByText('3 days ago')).toBeTruthy();
    expect(screen.getAllByText('$12.50')).toHaveLength(2);

    const overdue = screen.getByRole('button', { name: 'Overdue 1 item — filter the list' });
    expect(overdue.getAttribute('aria-pressed')).toBe('false');
    fireEvent.click(overdue);
    expect(screen.queryByLabelText('Open appeal REQ-2026-0103')).toBeNull();
    expect(scrollIntoView).toHaveBeenCalled();
    expect(
      screen
        .getByRole('button', { name: 'Overdue 1 item — remove the filter' })
        .getAttribute('aria-pressed'),
    ).toBe('true');
    expect(screen.getByText('Showing overdue only · Clear filter')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'All' }));
    expect(screen.getByLabelText('Open request REQ-2026-0102')).toBeTruthy();
    expect(screen.queryByText('Showing overdue only · Clear filter')).toBeNull();
    expect(screen.getByText('No departments set up yet.')).toBeTruthy();
  });
});
