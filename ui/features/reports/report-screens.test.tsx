// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import BoardPacketScreen from './board-packet-screen';
import ComplianceScreen from './compliance-screen';

type Answer = { data?: unknown; errors?: { message: string }[] };

const backend = vi.hoisted(() => ({
  handlers: {} as Record<string, (args: Record<string, unknown>) => Answer>,
  saved: [] as { name: string; blob: Blob }[],
}));

vi.mock('../../shared/data/client', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../shared/data/client')>();
  const run = async (op: string, args: Record<string, unknown> = {}) =>
    backend.handlers[op]?.(args) ?? { data: [] };
  return {
    ...real,
    model: (name: string) => ({
      list: (a: Record<string, unknown>) => run(`${name}.list`, a),
      listEventsByTenant: (k: Record<string, unknown>, a: Record<string, unknown>) =>
        run(`${name}.listEventsByTenant`, { ...k, ...a }),
      listFeesByTenant: (k: Record<string, unknown>, a: Record<string, unknown>) =>
        run(`${name}.listFeesByTenant`, { ...k, ...a }),
    }),
  };
});
vi.mock('../../shared/session/read-session', () => ({
  readSession: vi.fn(async () => ({ tenantId: 't1', roles: ['rao'], deptScope: [] })),
}));
vi.mock('../../shared/data/tenant-context', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../shared/data/tenant-context')>()),
  loadTenant: vi.fn(async () => ({ id: 't1', timezone: 'America/New_York' })),
}));
vi.mock('../../shared/files/save-file', () => ({
  saveFile: (name: string, blob: Blob) => backend.saved.push({ name, blob }),
}));

const thisYear = new Date().getUTCFullYear();
const longAgo = `${thisYear - 3}-02-10T15:00:00Z`;
const recent = `${thisYear}-01-02T15:00:00Z`;

beforeEach(() => {
  backend.saved = [];
  backend.handlers = {
    'Request.list': () => ({
      data: [
        { id: 'old', status: 'closed', arrivalAt: longAgo, clockStateJson: '{"clockState":"met"}' },
        {
          id: 'new',
          status: 'withdrawn',
          arrivalAt: recent,
          clockStateJson: '{"clockState":"stopped","constructiveDenial":{"occurs":true}}',
        },
      ],
    }),
    'Appeal.list': () => ({
      data: [{ requestId: 'old', status: 'determined', determinationKind: 'reversed' }],
    }),
    'FileNode.list': () => ({
      data: [{ requestId: 'old', state: 'withheld', exemptions: ['87(2)(b)'] }],
    }),
    'WorkOrder.list': () => ({
      data: [{ requestId: 'old', deptId: 'd1', status: 'returned', internalDue: null }],
    }),
    'Department.list': () => ({ data: [{ id: 'd1', name: 'Clerk' }] }),
    'Fee.listFeesByTenant': () => ({
      data: [{ requestId: 'old', status: 'paid', amountCents: 1250, lineItemsJson: null }],
    }),
    'Event.listEventsByTenant': () => ({
      data: [
        { id: 'e2', occurredAt: '2026-02-01T00:00:00Z', type: 'grant', actor: 'system' },
        { id: 'e1', occurredAt: '2026-01-01T00:00:00Z', type: 'request.created', actor: 'system' },
      ],
    }),
  };
});
afterEach(cleanup);

const renderAt = (screenElement: React.ReactElement) =>
  render(<MemoryRouter>{screenElement}</MemoryRouter>);

const row = (label: string) => screen.getByText(label, { selector: 'dt' }).nextElementSibling;

describe('ComplianceScreen', () => {
  it('shows the figures for all time and rescopes them when the period changes', async () => {
    renderAt(<ComplianceScreen />);
    await screen.findByText(/^As of /);
    expect(row('Resolved requests')?.textContent).toBe('2');
    expect(row('On-time (of resolved)')?.textContent).toBe('1 / 2');
    expect(row('Appeals we lost')?.textContent).toBe('1');
    expect(screen.getByRole('cell', { name: '87(2)(b)' })).toBeTruthy();

    fireEvent.change(screen.getByLabelText('Period'), { target: { value: 'this_year' } });
    expect(screen.getByText(`Scoped to ${thisYear} year to date.`)).toBeTruthy();
    expect(row('Resolved requests')?.textContent).toBe('1');
    expect(row('On-time (of resolved)')?.textContent).toBe('0 / 1');
    expect(row('Appeals we lost')?.textContent).toBe('0');
    expect(screen.getByText('No exemptions cited — nothing withheld.')).toBeTruthy();
  });

  it('downloads the whole activity history, oldest first, whatever the period', async () => {
    renderAt(<ComplianceScreen />);
    const button = await screen.findByRole('button', {
      name: 'Download activity history (spreadsheet)',
    });
    await waitFor(() => expect(button.matches(':disabled')).toBe(false));
    fireEvent.change(screen.getByLabelText('Period'), { target: { value: 'last_quarter' } });
    fireEvent.click(button);
    await waitFor(() => expect(backend.saved).toHaveLength(1));
    const [file] = backend.saved;
    expect(file?.name).toMatch(/^audit-log-\d{4}-\d{2}-\d{2}\.csv$/);
    expect(file?.blob.type).toBe('text/csv;charset=utf-8');
    const lines = (await file!.blob.text()).split('\r\n');
    expect(lines.map((l) => l.split(',')[0])).toEqual(['id', 'e1', 'e2', '']);
  });

  it('says so when the download fails', async () => {
    backend.handlers['Event.listEventsByTenant'] = () => ({ errors: [{ message: 'boom' }] });
    renderAt(<ComplianceScreen />);
    const button = await screen.findByRole('button', {
      name: 'Download activity history (spreadsheet)',
    });
    await waitFor(() => expect(button.matches(':disabled')).toBe(false));
    fireEvent.click(button);
    expect(
      await screen.findByText('We could not prepare the download. Please try again.'),
    ).toBeTruthy();
    expect(backend.saved).toHaveLength(0);
  });

  it('hides the figures and the download when the record cannot be read', async () => {
    backend.handlers['FileNode.list'] = () => ({ errors: [{ message: 'nope' }] });
    renderAt(<ComplianceScreen />);
    expect(await screen.findByText("Couldn't load the scorecard")).toBeTruthy();
    expect(screen.queryByRole('button', { name: /Download activity history/ })).toBeNull();
    expect(screen.queryByText('Open requests')).toBeNull();
  });
});

describe('BoardPacketScreen', () => {
  it('shows the packet and prints under the period title, then puts the old title back', async () => {
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    document.title = 'Tavrimo';
    renderAt(<BoardPacketScreen />);
    await screen.findByRole('heading', { name: 'Annual FOIL Compliance Report' });
    const depts = screen.getByRole('heading', { name: 'Departments' }).parentElement!;
    expect(within(depts).getByRole('cell', { name: 'Clerk' })).toBeTruthy();
    expect(row('Collected')?.textContent).toBe('$12.50');

    fireEvent.change(screen.getByLabelText('Period'), { target: { value: 'last_year' } });
    expect(screen.getByText(`Period: Calendar year ${thisYear - 1}`)).toBeTruthy();
    expect(screen.getByText('No work orders routed yet.')).toBeTruthy();
    expect(row('Collected')?.textContent).toBe('$0.00');

    let titleWhilePrinting = '';
    print.mockImplementation(() => {
      titleWhilePrinting = document.title;
    });
    fireEvent.click(screen.getByRole('button', { name: 'Print / save PDF' }));
    expect(titleWhilePrinting).toBe(`FOIL Annual Report — Calendar-year-${thisYear - 1}`);
    window.dispatchEvent(new Event('afterprint'));
    expect(document.title).toBe('Tavrimo');
    print.mockRestore();
  });
});
