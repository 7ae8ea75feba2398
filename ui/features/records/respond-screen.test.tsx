// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import RespondScreen from './respond-screen';

interface Row {
  [key: string]: unknown;
  id: string;
}

const session = { tenantId: 't1', roles: ['dept-responder'], deptScope: ['police'] as string[] };
let orders: Row[] = [];
let files: Row[] = [];
const requests: Row[] = [
  {
    id: 'r1',
    displayId: 'REQ-2026-0001',
    sourceText: 'Body camera footage',
    requesterName: 'Dana',
  },
  { id: 'r2', displayId: 'REQ-2026-0002', sourceText: 'Pothole complaints', requesterName: 'Eli' },
];
const calls: { name: string; args: Record<string, unknown> }[] = [];

vi.mock('../../shared/session/read-session', () => ({ readSession: vi.fn(async () => session) }));
vi.mock('../../shared/data/tenant-context', () => ({
  loadTenant: vi.fn(async () => null),
  departmentNames: vi.fn(
    async () =>
      new Map([
        ['police', 'Police'],
        ['works', 'Public Works'],
      ]),
  ),
}));
vi.mock('../../shared/data/client', () => ({
  model: (name: string) => ({
    list: async () => ({
      data: name === 'WorkOrder' ? orders : name === 'FileNode' ? files : requests,
      nextToken: null,
    }),
  }),
}));
vi.mock('../../shared/data/backend-call', () => ({
  callMutation: vi.fn(async (name: string, args: Record<string, unknown>) => {
    calls.push({ name, args });
    if (name === 'transitionWorkOrder') {
      const order = orders.find((o) => o.id === args.workOrderId);
      const fields: Record<string, unknown> = { ...args, status: args.to };
      for (const key of ['to', 'workOrderId', 'expectedStatus']) delete fields[key];
      if (order) Object.assign(order, fields);
    }
    return true;
  }),
}));

const order = (id: string, requestId: string, deptId: string, status: string): Row => ({
  id,
  requestId,
  deptId,
  status,
  internalDue: '2099-01-01',
  updatedAt: '2026-12-01T10:00:00Z',
});

async function showScreen() {
  render(<RespondScreen />);
  await waitFor(() => expect(document.querySelector('[aria-busy="false"]')).not.toBeNull());
}

const cards = () => screen.queryAllByRole('article').map((a) => a.getAttribute('aria-label'));
const cardButtons = (label: string) =>
  within(screen.getByRole('article', { name: label }))
    .getAllByRole('button')
    .map((b) => b.textContent)
    .filter((t) =>
      [
        'Acknowledge',
        'Start work',
        'These are all my records',
        "We don't have these records",
        "This isn't for my department",
      ].includes(t ?? ''),
    );

beforeEach(() => {
  session.deptScope = ['police'];
  files = [];
  calls.length = 0;
});
afterEach(cleanup);

describe('RespondScreen', () => {
  it("shows a responder only their department's orders, with the others listed as context", async () => {
    orders = [
      order('w-police', 'r1', 'police', 'routed'),
      order('w-works', 'r1', 'works', 'acknowledged'),
      order('w-works-2', 'r2', 'works', 'routed'),
    ];
    await showScreen();
    expect(cards()).toEqual(['REQ-2026-0001 · Police']);
    const card = screen.getByRole('article', { name: 'REQ-2026-0001 · Police' });
    expect(within(card).getByText('Public Works — Acknowledged')).toBeTruthy();
    expect(screen.queryByText(/REQ-2026-0002/)).toBeNull();
    expect(screen.queryByText(/seeing every department/)).toBeNull();
  });

  it('shows every order with a note when the responder has no department set', async () => {
    session.deptScope = [];
    orders = [
      order('w-police', 'r1', 'police', 'routed'),
      order('w-works', 'r2', 'works', 'routed'),
    ];
    await showScreen();
    expect(cards().sort()).toEqual(['REQ-2026-0001 · Police', 'REQ-2026-0002 · Public Works']);
    expect(screen.getByText(/you're seeing every department's assignments/)).toBeTruthy();
  });

  it.each([
    ['routed', [], ['Acknowledge', "This isn't for my department"]],
    ['acknowledged', [], ['Start work', "This isn't for my department"]],
    ['acknowledged', ['internal_pending_review'], ['Start work']],
    ['in_progress', ['internal_pending_review'], ['These are all my records']],
    ['in_progress', ['discarded'], ["We don't have these records"]],
    ['in_progress', [], ["We don't have these records"]],
  ])('a %s order with files %j offers %j', async (status, states, expected) => {
    orders = [order('w1', 'r1', 'police', status)];
    files = states.map((state, i) => ({
      id: `f${i}`,
      workOrderId: 'w1',
      name: `f${i}.pdf`,
      state,
    }));
    await showScreen();
    expect(cardButtons('REQ-2026-0001 · Police')).toEqual(expected);
  });

  it('acknowledges, starts and certifies in order, each move carrying the status it saw', async () => {
    orders = [order('w1', 'r1', 'police', 'routed')];
    files = [
      { id: 'f1', workOrderId: 'w1', name: 'bodycam.mp4', state: 'internal_pending_review' },
    ];
    await showScreen();
    const press = async (name: string) =>
      act(async () => fireEvent.click(screen.getByRole('button', { name })));
    await press('Acknowledge');
    await screen.findByRole('button', { name: 'Start work' });
    await press('Start work');
    await screen.findByRole('button', { name: 'These are all my records' });
    await press('These are all my records');
    const submit = screen.getByRole('button', { name: 'Confirm: these are all my records' });
    expect(submit).toHaveProperty('disabled', true);
    fireEvent.change(screen.getByLabelText("Confirm you've provided all your records"), {
      target: { value: '  The clip is attached. ' },
    });
    await act(async () => fireEvent.click(submit));
    await waitFor(() => expect(cards()).toEqual([]));
    expect(calls.map((c) => c.args)).toEqual([
      { workOrderId: 'w1', expectedStatus: 'routed', to: 'acknowledged' },
      { workOrderId: 'w1', expectedStatus: 'acknowledged', to: 'in_progress' },
      {
        workOrderId: 'w1',
        expectedStatus: 'in_progress',
        to: 'returned',
        noResponsiveRecords: false,
        recordsProvidedAttestation: 'The clip is attached.',
      },
    ]);
    fireEvent.click(screen.getByRole('tab', { name: 'Completed (1)' }));
    expect(screen.getByText('Branch complete — all records provided')).toBeTruthy();
  });
});
