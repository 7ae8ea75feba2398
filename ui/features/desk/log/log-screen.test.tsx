// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { LogRequestSource } from '../../../domain/request-log';
import LogScreen from './log-screen';

const pages: LogRequestSource[][] = [
  [
    {
      id: 'r1',
      displayId: 'REQ-2026-0001',
      status: 'closed',
      requesterName: 'Ada Byrne',
      requesterId: 'p1',
      arrivalAt: '2026-03-02T15:00:00.000Z',
    },
  ],
  [
    {
      id: 'r2',
      displayId: 'REQ-2026-0002',
      status: 'intake',
      requesterName: 'Cy',
      arrivalAt: '2026-04-02T15:00:00.000Z',
    },
  ],
];

vi.mock('./log-data', () => ({
  loadLogSupport: vi.fn(async () => ({
    workOrders: [{ requestId: 'r2', deptId: 'd1' }],
    departments: new Map([['d1', 'Clerk']]),
    tenant: null,
  })),
  readLogRequests: vi.fn(async (onPage: (p: LogRequestSource[], done: boolean) => void) => {
    onPage(pages[0] ?? [], false);
    await Promise.resolve();
    onPage(pages[1] ?? [], true);
  }),
}));

afterEach(cleanup);

function bodyNumbers(): string[] {
  const table = screen.getByRole('table');
  return within(table)
    .getAllByRole('row')
    .slice(1)
    .map((row) => row.querySelector('td')?.textContent ?? '');
}

describe('LogScreen', () => {
  it('lists every page, searches, sorts and offers the shown rows for download', async () => {
    render(
      <MemoryRouter>
        <LogScreen />
      </MemoryRouter>,
    );
    await screen.findByText(/^Showing 2 of 2 requests$/);
    expect(bodyNumbers()).toEqual(['REQ-2026-0002', 'REQ-2026-0001']);
    expect(screen.getByRole('link', { name: 'Ada Byrne' }).getAttribute('href')).toBe(
      '/requesters/p1',
    );
    expect(screen.getByRole('cell', { name: 'Clerk' })).toBeTruthy();

    const received = screen.getByRole('columnheader', { name: /Received/ });
    expect(received.getAttribute('aria-sort')).toBe('descending');
    fireEvent.click(within(received).getByRole('button'));
    expect(received.getAttribute('aria-sort')).toBe('ascending');
    expect(bodyNumbers()).toEqual(['REQ-2026-0001', 'REQ-2026-0002']);

    fireEvent.change(screen.getByLabelText('Request number'), { target: { value: ' 0001 ' } });
    expect(screen.getByText(/^Showing 1 of 2 requests$/)).toBeTruthy();
    const one = screen.getByRole('button', { name: 'Download spreadsheet (1)' });
    expect(one.getAttribute('aria-describedby')).toBeTruthy();
    expect(document.getElementById(one.getAttribute('aria-describedby') ?? '')?.textContent).toBe(
      'Download the 1 requests shown as a spreadsheet',
    );

    fireEvent.change(screen.getByLabelText('Department'), { target: { value: 'd1' } });
    expect(screen.getByText('No requests match the filters.')).toBeTruthy();
    const download = screen.getByRole('button', { name: 'Download spreadsheet (0)' });
    expect(download.matches(':disabled')).toBe(true);
  });
});
