// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import RequestDetailScreen from './request-detail-screen';

type Answer = { data?: unknown; errors?: { message: string }[]; nextToken?: string | null };
type Handler = (args: Record<string, unknown>) => Answer;

const backend = vi.hoisted(() => ({
  calls: [] as { op: string; args: Record<string, unknown> }[],
  handlers: {} as Record<string, Handler>,
  roles: ['rao'] as string[],
  saved: [] as { name: string; blob: Blob }[],
}));

vi.mock('../../../shared/files/save-file', () => ({
  saveFile: (name: string, blob: Blob) => backend.saved.push({ name, blob }),
}));

vi.mock('../../../shared/data/client', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../../shared/data/client')>();
  const run = async (op: string, args: Record<string, unknown> = {}) => {
    backend.calls.push({ op, args });
    const handler = backend.handlers[op];
    return handler ? handler(args) : { data: [] };
  };
  return {
    ...real,
    mutation: (name: string) => (args?: Record<string, unknown>) => run(name, args),
    model: (name: string) =>
      new Proxy(
        {},
        {
          get: (_t, method: string) =>
            method === 'list' ||
            method === 'create' ||
            method === 'update' ||
            method === 'get' ||
            method.startsWith('list')
              ? (a: Record<string, unknown>, b?: Record<string, unknown>) =>
                  run(`${name}.${method}`, { ...a, ...b })
              : undefined,
        },
      ),
  };
});
vi.mock('aws-amplify/auth', () => ({
  getCurrentUser: vi.fn(async () => ({ userId: 'u1', username: 'ana@town.gov' })),
}));
vi.mock('../../../shared/session/read-session', () => ({
  readSession: vi.fn(async () => ({ tenantId: 't1', roles: backend.roles, deptScope: [] })),
}));
vi.mock('../../../shared/data/tenant-context', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../../shared/data/tenant-context')>()),
  loadTenant: vi.fn(async () => ({
    id: 't1',
    name: 'Town of Lakeview',
    timezone: 'America/New_York',
  })),
  departmentNames: vi.fn(async () => new Map([['d1', 'Clerk']])),
  memberDirectory: vi.fn(
    async () => new Map([['u1', { displayName: 'Ana Ruiz', email: 'ana@town.gov' }]]),
  ),
}));

const REQUEST = {
  id: 'r1',
  displayId: 'REQ-2026-0101',
  status: 'routed',
  requesterName: 'Bo Li',
  requesterEmail: 'bo@example.org',
  requesterType: 'media',
  channel: 'email',
  sourceText: 'All council minutes',
  arrivalAt: '2026-03-10T14:05:00.000Z',
  clockEventsJson: '[]',
  clockVersion: 3,
  legalHold: false,
};

beforeEach(() => {
  backend.calls = [];
  backend.saved = [];
  backend.roles = ['rao'];
  backend.handlers = {
    'Request.get': () => ({ data: { ...REQUEST } }),
    'WorkOrder.list': () => ({
      data: [
        {
          id: 'w1',
          deptId: 'd1',
          status: 'returned',
          internalDue: '2026-03-12',
          whereSearchedAttestation: 'shared drive',
        },
      ],
    }),
    'Event.listEventsByRequest': () => ({
      data: [
        { id: 'e1', type: 'hold.placed', occurredAt: '2026-03-11T15:00:00.000Z', actor: 'user:u1' },
      ],
    }),
    recordClockEvent: () => ({ data: null }),
  };
});
afterEach(cleanup);

function renderDetail() {
  render(
    <MemoryRouter initialEntries={['/requests/r1']}>
      <Routes>
        <Route path="/requests/:id" element={<RequestDetailScreen />} />
      </Routes>
    </MemoryRouter>,
  );
}

const loaded = () => screen.findByRole('heading', { name: 'REQ-2026-0101' });
const gets = () => backend.calls.filter((c) => c.op === 'Request.get').length;

async function recordAcknowledgment() {
  await loaded();
  // Actions wait for the once-per-opening reads (zone, calendar, roles).
  const open = await screen.findByRole('button', { name: 'We acknowledged the request' });
  await waitFor(() => expect((open as HTMLButtonElement).disabled).toBe(false));
  fireEvent.click(open);
  const form = screen.getByRole('form', { name: 'We acknowledged the request' });
  fireEvent.change(within(form).getByLabelText(/^Event date/), { target: { value: '2026-03-12' } });
  fireEvent.change(within(form).getByLabelText('Approximate response date'), {
    target: { value: '2026-04-01' },
  });
  fireEvent.click(within(form).getByRole('button', { name: 'Save' }));
}

describe('RequestDetailScreen', () => {
  it('shows the record: summary, departments, activity with actor names', async () => {
    renderDetail();
    await loaded();
    expect(screen.getByText(/Media · Email · Sent to departments/)).toBeTruthy();
    expect(screen.getByText('Clerk')).toBeTruthy();
    expect(screen.getByText('searched: shared drive')).toBeTruthy();
    expect(
      screen.getByText('Branches: 1 of 1 complete — every department has returned its records.'),
    ).toBeTruthy();
    expect(await screen.findByText('Ana Ruiz · ana@town.gov')).toBeTruthy();
    expect(screen.getByText('2026-03-11 11:00')).toBeTruthy();
    expect(
      screen.getByText('Nothing recorded yet — the clock runs from when the request was received.'),
    ).toBeTruthy();
  });

  it('records a legal action through the clock with the loaded version, then reloads', async () => {
    renderDetail();
    await recordAcknowledgment();
    await waitFor(() => expect(gets()).toBe(2));
    const write = backend.calls.find((c) => c.op === 'recordClockEvent')?.args ?? {};
    expect(write).toMatchObject({
      requestId: 'r1',
      expectedVersion: 3,
      deemedReceiptDate: '2026-03-10',
      initialResponseDue: '2026-03-17',
      substantiveResponseDue: '2026-04-01',
    });
    expect(JSON.parse(String(write.eventsJson))).toEqual([
      { type: 'acknowledgment', date: '2026-03-12', approximateDate: '2026-04-01' },
    ]);
    expect(screen.queryByRole('form', { name: 'We acknowledged the request' })).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows the changed-by-someone-else message for a stale clock version, after reloading', async () => {
    backend.handlers.recordClockEvent = () => ({
      errors: [{ message: 'version conflict: clock version 4 is newer' }],
    });
    renderDetail();
    await recordAcknowledgment();
    const alert = await screen.findByText(
      'This was changed by someone else while you were working. Refresh the page and try again.',
    );
    expect(alert.closest('.banner')?.getAttribute('role')).toBe('alert');
    // The banner sits at the top of a long page, so it takes the focus (and the view).
    await waitFor(() => expect(document.activeElement).toBe(alert.closest('.banner')));
    expect(gets()).toBe(2);
    // The form stays open so nothing typed is lost.
    expect(screen.getByRole('form', { name: 'We acknowledged the request' })).toBeTruthy();
  });

  it.each([
    [['rao'], { hold: true, advance: true, record: true, withdraw: true, fee: true }],
    [['intake-clerk'], { hold: false, advance: true, record: true, withdraw: false, fee: true }],
    [['supervisor'], { hold: true, advance: false, record: false, withdraw: false, fee: false }],
    [['auditor'], { hold: false, advance: false, record: false, withdraw: false, fee: false }],
  ])('role gates for %o', async (roles, can) => {
    backend.roles = roles;
    renderDetail();
    await loaded();
    await waitFor(() => expect(backend.calls.some((c) => c.op === 'Exemption.list')).toBe(true));
    await waitFor(() =>
      expect(!!screen.queryByRole('button', { name: 'Place legal hold' })).toBe(can.hold),
    );
    expect(!!screen.queryByRole('button', { name: 'Advance to assembling' })).toBe(can.advance);
    expect(!!screen.queryByRole('button', { name: 'We acknowledged the request' })).toBe(
      can.record,
    );
    expect(!!screen.queryByRole('button', { name: 'Requester withdrew' })).toBe(can.withdraw);
    expect(!!screen.queryByRole('button', { name: 'Calculate a fee…' })).toBe(can.fee);
    if (!can.advance)
      expect(
        screen.getByText(
          'All departments are in. The records officer can advance this request to assembling (review & redaction).',
        ),
      ).toBeTruthy();
  });

  it('moves to assembling from routed only after confirmation', async () => {
    backend.handlers.moveRequestStatus = () => ({ data: null });
    renderDetail();
    await loaded();
    const advance = await screen.findByRole('button', { name: 'Advance to assembling' });
    await waitFor(() => expect((advance as HTMLButtonElement).disabled).toBe(false));
    fireEvent.click(advance);
    const dialog = screen.getByRole('dialog');
    expect(dialog.textContent).toContain(
      'Every department has returned its records for REQ-2026-0101.',
    );
    expect(backend.calls.some((c) => c.op === 'moveRequestStatus')).toBe(false);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Advance to assembling' }));
    await waitFor(() =>
      expect(backend.calls.find((c) => c.op === 'moveRequestStatus')?.args).toEqual({
        requestId: 'r1',
        expectedStatus: 'routed',
        to: 'assembling',
      }),
    );
  });

  it(
    'opens the letter composer with what the request already holds, and names what is left',
    { timeout: 60_000 },
    async () => {
      renderDetail();
      await loaded();
      const form = screen.getByRole('form', { name: 'Send a letter' });
      const field = (label: string) => within(form).getByLabelText(label) as HTMLInputElement;
      // The signer's name arrives with the member directory, after the request itself.
      await waitFor(() => expect(field('Rao name').value).toBe('Ana Ruiz'));
      expect(field('Requester name').value).toBe('Bo Li');
      expect(field('Request id').value).toBe('REQ-2026-0101');
      expect(field('Received date').value).toBe('2026-03-10');
      expect(field('Request summary').value).toBe('All council minutes');
      expect(field('Approximate date').value).toBe('');
      const status = within(form).getByRole('status');
      expect(status.textContent).toBe('Still to fill in: Approximate date.');
      const preview = within(form).getByLabelText('Letter preview').textContent ?? '';
      expect(preview).toContain('Dear Bo Li,');
      // With no letterhead stored, the agency's own name closes the letter.
      expect(preview).toContain('Records Access Officer\nTown of Lakeview');
      expect(preview.match(/\{\{[^}]+\}\}/g)).toEqual(['{{approximate_date}}']);

      // A different letter type is filled from the same records, keeping what the user changed.
      fireEvent.change(field('Requester name'), { target: { value: 'Bo Li, Esq.' } });
      fireEvent.change(within(form).getByLabelText('Letter type'), {
        target: { value: 'no-records-found' },
      });
      expect(field('Requester name').value).toBe('Bo Li, Esq.');
      expect(field('Record description').value).toBe('All council minutes');
      expect(field('Search description').value).toBe('Clerk: shared drive');
      expect(status.textContent).toBe(
        'Still to fill in: Appeals officer name, Appeals officer address.',
      );
    },
  );

  describe('release section', () => {
    beforeEach(() => {
      backend.handlers['FileNode.list'] = () => ({
        data: [
          { id: 'f1', name: 'minutes.pdf', state: 'cleared', reopenedByAppealId: 'a1' },
          { id: 'f2', name: 'budget.pdf', state: 'redacted' },
          { id: 'f3', name: 'original.pdf', state: 'locked_internal', pairedRedactedId: 'f2' },
          { id: 'f4', name: 'draft.pdf', state: 'internal_pending_review' },
        ],
      });
      backend.handlers['Appeal.list'] = () => ({
        data: [{ id: 'a1', status: 'determined', determinationKind: 'partial' }],
      });
      backend.handlers['Fee.listFeesByRequest'] = () => ({
        data: [{ id: 'fee1', amountCents: 1250, status: 'demanded' }],
      });
      backend.handlers['ReleasePackage.listReleasesByRequest'] = () => ({
        data: [
          { id: 'p-old', status: 'sent', fileCount: 2, sentAt: '2026-03-12T15:00:00Z' },
          { id: 'p-new', status: 'assembled', fileCount: 1 },
          { id: 'p-gone', status: 'revoked', fileCount: 1, sentAt: '2026-03-11T15:00:00Z' },
        ],
      });
      backend.handlers.assembleReleasePackage = () => ({ data: JSON.stringify({ id: 'p-3' }) });
      backend.handlers.markReleaseSent = () => ({ data: true });
      backend.handlers.revokeMagicLink = () => ({ data: true });
    });

    const section = async () => {
      await loaded();
      const found = document.getElementById('rd-release') as HTMLElement;
      await waitFor(() =>
        expect(within(found).getAllByRole('button', { name: 'Revoke' }).length).toBe(2),
      );
      return found;
    };

    it('assembles a correcting package from the chosen files and fee, then reloads', async () => {
      renderDetail();
      const release = await section();
      const form = within(release).getByRole('form', {
        name: 'Select files for a new release package',
      });
      // Only releasable files are offered: never the locked original or a pending file.
      expect(within(form).queryByLabelText(/original\.pdf/)).toBeNull();
      expect(within(form).queryByLabelText(/draft\.pdf/)).toBeNull();
      fireEvent.click(within(form).getByLabelText(/minutes\.pdf/));
      fireEvent.change(within(form).getByLabelText('Fee line (optional)'), {
        target: { value: 'fee1' },
      });
      fireEvent.change(within(form).getByLabelText('Delivered to (email/address)'), {
        target: { value: '  bo@news.example  ' },
      });
      const before = gets();
      fireEvent.click(within(form).getByRole('button', { name: 'Assemble release (1)' }));
      await waitFor(() => expect(gets()).toBe(before + 1));
      expect(backend.calls.find((c) => c.op === 'assembleReleasePackage')?.args).toEqual({
        requestId: 'r1',
        fileIds: ['f1'],
        feeId: 'fee1',
        deliveredTo: 'bo@news.example',
        correctingAppealId: 'a1',
        correctedReleaseOf: 'p-old',
      });
      // The selection is cleared for the next package.
      await waitFor(() =>
        expect(within(release).getByRole('button', { name: 'Assemble release (0)' })).toBeTruthy(),
      );
    });

    it('marks a prepared package sent to the section address, and revokes only after a yes', async () => {
      renderDetail();
      const release = await section();
      const row = (status: string) =>
        within(release)
          .getAllByRole('row')
          .find((r) => r.querySelectorAll('td')[1]?.textContent === status) as HTMLElement;
      const prepared = row('Prepared');
      fireEvent.click(within(prepared).getByRole('button', { name: 'Mark sent' }));
      await waitFor(() =>
        expect(backend.calls.find((c) => c.op === 'markReleaseSent')?.args).toEqual({
          releaseId: 'p-new',
          deliveredTo: 'bo@example.org',
        }),
      );
      // A revoked package offers nothing.
      const revoked = row('Revoked');
      expect(within(revoked).queryAllByRole('button')).toEqual([]);

      const sent = row('Sent');
      await waitFor(() =>
        expect(
          (within(sent).getByRole('button', { name: 'Revoke' }) as HTMLButtonElement).disabled,
        ).toBe(false),
      );
      fireEvent.click(within(sent).getByRole('button', { name: 'Revoke' }));
      fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Cancel' }));
      expect(backend.calls.some((c) => c.op === 'revokeMagicLink')).toBe(false);
      fireEvent.click(within(sent).getByRole('button', { name: 'Revoke' }));
      fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Revoke' }));
      await waitFor(() =>
        expect(backend.calls.find((c) => c.op === 'revokeMagicLink')?.args).toEqual({
          op: 'revoke-release',
          sessionId: 'p-old',
        }),
      );
    });

    it('offers no release actions to a read-only role', async () => {
      backend.roles = ['auditor'];
      renderDetail();
      await loaded();
      await waitFor(() => expect(backend.calls.some((c) => c.op === 'Exemption.list')).toBe(true));
      const release = document.getElementById('rd-release') as HTMLElement;
      expect(within(release).queryAllByRole('button')).toEqual([]);
      expect(within(release).getByText('minutes.pdf')).toBeTruthy();
    });
  });

  it('says so when the request is missing', async () => {
    backend.handlers['Request.get'] = () => ({ data: null });
    renderDetail();
    expect(await screen.findByText('Request not found (or not yours).')).toBeTruthy();
  });
});

describe('court record packet', () => {
  const PACKET = 'Lawsuit / court record packet';

  it("builds the PDF from this request's live record and hands it over as a download", async () => {
    renderDetail();
    await loaded();
    const button = await screen.findByRole('button', { name: PACKET });
    await waitFor(() => expect((button as HTMLButtonElement).disabled).toBe(false));
    fireEvent.click(button);
    await waitFor(() => expect(backend.saved).toHaveLength(1));
    const [file] = backend.saved;
    expect(file?.name).toBe('article-78-packet-req-2026-0101.pdf');
    expect(file?.blob.type).toBe('application/pdf');
    const head = new TextDecoder().decode((await file!.blob.arrayBuffer()).slice(0, 5));
    expect(head).toBe('%PDF-');
    for (const model of ['FileNode', 'Appeal', 'Letter']) {
      const read = backend.calls.find((c) => c.op === `${model}.list` && c.args.selectionSet);
      expect(read?.args.filter, model).toEqual({ requestId: { eq: 'r1' } });
    }
  });

  it('shows a failed read in the page banner and makes no file', async () => {
    backend.handlers['Letter.list'] = () => ({ errors: [{ message: 'letters are unavailable' }] });
    renderDetail();
    await loaded();
    const button = await screen.findByRole('button', { name: PACKET });
    await waitFor(() => expect((button as HTMLButtonElement).disabled).toBe(false));
    fireEvent.click(button);
    expect(await screen.findByText('letters are unavailable')).toBeTruthy();
    expect(backend.saved).toHaveLength(0);
  });

  it('is offered only to the roles the permission table names for it', async () => {
    backend.roles = ['intake-clerk'];
    renderDetail();
    await loaded();
    await screen.findByRole('button', { name: 'We acknowledged the request' });
    expect(screen.queryByRole('button', { name: PACKET })).toBeNull();
  });
});
