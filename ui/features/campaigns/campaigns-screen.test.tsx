// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { letterFingerprint } from '../../domain/letter-fingerprint';
import CampaignsScreen from './campaigns-screen';

type Answer = { data?: unknown; errors?: { message: string }[]; nextToken?: string | null };

/** The backend as each test sets it up: requests to list, and every mutation logged. */
const backend = vi.hoisted(() => ({
  requests: [] as Record<string, unknown>[],
  listFails: false,
  calls: [] as { op: string; args: Record<string, unknown> }[],
  refuse: {} as Record<string, string[]>, // request id → error messages for any mutation on it
}));

vi.mock('../../shared/data/client', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../shared/data/client')>();
  return {
    ...real,
    mutation:
      (name: string) =>
      async (args: Record<string, unknown>): Promise<Answer> => {
        backend.calls.push({ op: name, args });
        const refusal = backend.refuse[String(args.requestId)];
        if (refusal) return { data: null, errors: refusal.map((message) => ({ message })) };
        if (name === 'confirmCampaignMembership') {
          const r = backend.requests.find((x) => x.id === args.requestId);
          if (r) Object.assign(r, { campaignGroupId: args.groupId, campaignRole: args.role });
        }
        if (name === 'removeCampaignMembership') {
          const r = backend.requests.find((x) => x.id === args.requestId);
          if (r) Object.assign(r, { campaignGroupId: null, campaignRole: null });
        }
        return { data: true };
      },
    model: (name: string) => ({
      list: async (): Promise<Answer> => {
        if (name === 'Exemption') return { data: [] };
        if (backend.listFails) return { data: null, errors: [{ message: 'boom' }] };
        return { data: backend.requests.map((r) => ({ ...r })), nextToken: null };
      },
    }),
  };
});
vi.mock('../../shared/data/tenant-context', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../shared/data/tenant-context')>()),
  loadTenant: vi.fn(async () => ({ id: 't1', name: 'Town of Elm', timezone: 'UTC' })),
}));

const LETTER =
  'Under FOIL I request all emails between the mayor and the developer about the Elm Street rezoning since January.';

function filed(id: string, name: string, extra: Record<string, unknown> = {}) {
  return {
    id,
    displayId: `REQ-2026-000${id.slice(-1)}`,
    requesterName: name,
    sourceText: LETTER,
    arrivalAt: '2026-03-10T14:00:00.000Z',
    campaignGroupId: null,
    campaignRole: null,
    ...extra,
  };
}

class MemoryStorage implements Storage {
  private items = new Map<string, string>();
  get length() {
    return this.items.size;
  }
  clear() {
    this.items.clear();
  }
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  key(i: number) {
    return [...this.items.keys()][i] ?? null;
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
  setItem(key: string, value: string) {
    this.items.set(key, value);
  }
}

let storage: MemoryStorage;
const mutations = (op: string) => backend.calls.filter((c) => c.op === op).map((c) => c.args);

function renderScreen() {
  render(
    <MemoryRouter>
      <CampaignsScreen newGroupId={() => 'g-new'} storage={storage} />
    </MemoryRouter>,
  );
}

const card = async (heading: string) =>
  (await screen.findByRole('heading', { name: heading })).closest('section') as HTMLElement;

beforeEach(() => {
  backend.requests = [];
  backend.listFails = false;
  backend.calls = [];
  backend.refuse = {};
  storage = new MemoryStorage();
});
afterEach(cleanup);

describe('campaigns screen', { timeout: 30_000 }, () => {
  it('confirms a possible campaign main request first, then offers to undo it', async () => {
    backend.requests = [filed('r1', 'Ann'), filed('r2', 'Ben'), filed('r3', 'Cy')];
    renderScreen();
    const group = await card('3 near-identical requests');
    expect(within(group).getByText('Possible campaign')).toBeTruthy();
    fireEvent.click(within(group).getByRole('button', { name: 'Confirm campaign' }));
    expect(await within(group).findByText('Pick the main request before confirming.')).toBeTruthy();
    expect(backend.calls).toEqual([]);

    fireEvent.click(
      within(group).getByRole('radio', { name: 'Make REQ-2026-0002 the main request' }),
    );
    fireEvent.click(within(group).getByRole('button', { name: 'Confirm campaign' }));
    await screen.findByText('Confirmed campaign');
    expect(mutations('confirmCampaignMembership')).toEqual([
      {
        requestId: 'r2',
        groupId: 'g-new',
        role: 'master',
        masterRequestId: 'r2',
        detectorRef: 'first-request:r1',
      },
      {
        requestId: 'r1',
        groupId: 'g-new',
        role: 'member',
        masterRequestId: 'r2',
        detectorRef: 'first-request:r1',
      },
      {
        requestId: 'r3',
        groupId: 'g-new',
        role: 'member',
        masterRequestId: 'r2',
        detectorRef: 'first-request:r1',
      },
    ]);
    expect(screen.getByText('Campaign confirmed.')).toBeTruthy();
    expect(
      screen.getByText(
        'Grouped 3 requests. Confirmed by mistake? Undo puts each request back on its own.',
      ),
    ).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
    expect(
      await screen.findByText('Campaign undone — each request is on its own again.'),
    ).toBeTruthy();
    // The main request leaves last.
    expect(mutations('removeCampaignMembership').map((a) => a.requestId)).toEqual([
      'r1',
      'r3',
      'r2',
    ]);
    expect(await screen.findByText('Possible campaign')).toBeTruthy();
  });

  it('says so when confirming fails, keeping what was confirmed', async () => {
    backend.requests = [filed('r1', 'Ann'), filed('r2', 'Ben')];
    backend.refuse.r2 = ['REQ-2026-0002 is already in another campaign'];
    renderScreen();
    const group = await card('2 near-identical requests');
    fireEvent.click(
      within(group).getByRole('radio', { name: 'Make REQ-2026-0001 the main request' }),
    );
    fireEvent.click(within(group).getByRole('button', { name: 'Confirm campaign' }));
    expect(
      await screen.findByText('We could not confirm the campaign just now. Please try again.'),
    ).toBeTruthy();
    expect(backend.requests[0]?.campaignGroupId).toBe('g-new');
  });

  it('answers every member with its own letter and lists each one that failed with its reason', async () => {
    backend.requests = [
      filed('r1', 'Ann', { campaignGroupId: 'g-1', campaignRole: 'master' }),
      filed('r2', 'Ben', { campaignGroupId: 'g-1', campaignRole: 'member' }),
      filed('r3', 'Cy', { campaignGroupId: 'g-1', campaignRole: 'member' }),
    ];
    backend.refuse.r3 = ['REQ-2026-0003 has no e-mail address to send the letter to', 'second'];
    renderScreen();
    const group = await card('3 near-identical requests');
    fireEvent.click(within(group).getByRole('button', { name: 'Respond to campaign' }));
    fireEvent.click(within(group).getByRole('button', { name: 'Send 3 letters' }));
    expect(
      await within(group).findByText('Add a subject for the letter.', {
        selector: '.banner *, .banner',
      }),
    ).toBeTruthy();
    expect(mutations('respondToGroupMember')).toEqual([]);

    fireEvent.change(within(group).getByLabelText('Subject'), {
      target: { value: 'Your request' },
    });
    for (const [label, value] of [
      ['Request summary', 'the Elm Street emails'],
      ['Approximate date', '2026-04-01'],
      ['Rao name', 'Rae'],
    ] as const)
      fireEvent.change(within(group).getByLabelText(label), { target: { value } });
    fireEvent.click(within(group).getByRole('button', { name: 'Send 3 letters' }));
    expect(
      await within(group).findByText(
        'Response sent to 2 of 3 requests — each sent and recorded separately.',
      ),
    ).toBeTruthy();
    expect(
      within(group).getByText(
        'REQ-2026-0003 could not be sent. Please try that one again. (REQ-2026-0003 has no e-mail address to send the letter to; second)',
      ),
    ).toBeTruthy();
    const sent = mutations('respondToGroupMember');
    expect(sent.map((a) => a.requestId).sort()).toEqual(['r1', 'r2', 'r3']);
    for (const [id, name] of [
      ['r1', 'Ann'],
      ['r2', 'Ben'],
    ]) {
      const args = sent.find((a) => a.requestId === id);
      expect(args).toMatchObject({
        groupId: 'g-1',
        masterRequestId: 'r1',
        templateKind: 'acknowledgment',
        subject: 'Your request',
      });
      expect(String(args?.body)).toContain(`Dear ${name},`);
      expect(args?.bodyHash).toBe(letterFingerprint(String(args?.body)));
    }
    // A finished answer leaves nothing to resume.
    expect(storage.length).toBe(0);
  });

  it('resumes an interrupted answer without answering anyone twice', async () => {
    backend.requests = [
      filed('r1', 'Ann', { campaignGroupId: 'g-1', campaignRole: 'master' }),
      filed('r2', 'Ben', { campaignGroupId: 'g-1', campaignRole: 'member' }),
      filed('r3', 'Cy', { campaignGroupId: 'g-1', campaignRole: 'member' }),
    ];
    storage.setItem(
      'tavrimo.campaignAnswer.g-1',
      JSON.stringify({
        v: 1,
        groupId: 'g-1',
        composition: {
          templateKind: 'acknowledgment',
          subject: 'Re',
          values: { request_summary: 's', approximate_date: 'd', rao_name: 'r' },
          exemptionRefs: [],
        },
        answered: ['r1', 'r2'],
      }),
    );
    renderScreen();
    const group = await card('3 near-identical requests');
    expect(
      within(group).getByText(/Answering this campaign stopped after 2 of 3 requests/),
    ).toBeTruthy();
    fireEvent.click(within(group).getByRole('button', { name: 'Resume sending' }));
    expect(await within(group).findByText(/Response sent to 3 of 3 requests/)).toBeTruthy();
    expect(mutations('respondToGroupMember').map((a) => a.requestId)).toEqual(['r3']);
    expect(storage.getItem('tavrimo.campaignAnswer.g-1')).toBeNull();
  });

  it('splits out only the chosen members; the main request cannot be picked', async () => {
    backend.requests = [
      filed('r1', 'Ann', { campaignGroupId: 'g-1', campaignRole: 'master' }),
      filed('r2', 'Ben', { campaignGroupId: 'g-1', campaignRole: 'member' }),
      filed('r3', 'Cy', { campaignGroupId: 'g-1', campaignRole: 'member' }),
    ];
    renderScreen();
    const group = await card('3 near-identical requests');
    fireEvent.click(within(group).getByRole('button', { name: 'Split group' }));
    expect(within(group).queryByRole('checkbox', { name: 'Split out REQ-2026-0001' })).toBeNull();
    fireEvent.click(within(group).getByRole('button', { name: 'Split out 0 requests' }));
    expect(await within(group).findByText('Pick at least one request to split out.')).toBeTruthy();
    fireEvent.click(within(group).getByRole('checkbox', { name: 'Split out REQ-2026-0003' }));
    fireEvent.click(within(group).getByRole('button', { name: 'Split out 1 request' }));
    expect(await screen.findByText('Split 1 request out of the campaign.')).toBeTruthy();
    expect(mutations('removeCampaignMembership')).toEqual([{ requestId: 'r3' }]);
  });

  it('lists the requests a dissolve could not un-group', async () => {
    backend.requests = [
      filed('r1', 'Ann', { campaignGroupId: 'g-1', campaignRole: 'master' }),
      filed('r2', 'Ben', { campaignGroupId: 'g-1', campaignRole: 'member' }),
    ];
    backend.refuse.r2 = ['database is locked'];
    renderScreen();
    const group = await card('2 near-identical requests');
    fireEvent.click(within(group).getByRole('button', { name: 'Dissolve group' }));
    expect(
      await screen.findByText('Some requests could not be un-grouped. Use Remove on those rows.'),
    ).toBeTruthy();
    expect(
      screen.getByText('REQ-2026-0002 could not be un-grouped. Use Remove on that row.'),
    ).toBeTruthy();
  });

  it.each([
    [false, 'Quiet desk'],
    [true, 'We could not load campaigns just now. Please try again in a moment.'],
  ])('shows an empty desk or a load failure (failing: %s)', async (fails, text) => {
    backend.listFails = fails;
    backend.requests = [filed('r1', 'Ann')];
    renderScreen();
    expect(await screen.findByText(text)).toBeTruthy();
  });
});
