// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadTenant } from '../../../shared/data/tenant-context';
import IntakeScreen from './intake-screen';

type Answer = { data?: unknown; errors?: { message: string }[]; nextToken?: string | null };
type Handler = (args: Record<string, unknown>) => Answer | Promise<Answer>;

/** The backend as this test sets it up: every call is logged, unknown calls fail loudly. */
const backend = vi.hoisted(() => ({
  calls: [] as { op: string; args: Record<string, unknown> }[],
  handlers: {} as Record<string, Handler>,
  tenant: null as Record<string, unknown> | null,
}));

vi.mock('../../../shared/data/client', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../../shared/data/client')>();
  const run = async (op: string, args: Record<string, unknown> = {}) => {
    backend.calls.push({ op, args });
    const handler = backend.handlers[op];
    if (!handler) throw new Error(`unexpected call ${op}`);
    return handler(args);
  };
  return {
    ...real,
    mutation: (name: string) => (args?: Record<string, unknown>) => run(name, args),
    model: (name: string) => ({
      list: (o: Record<string, unknown>) => run(`${name}.list`, o),
      create: (input: Record<string, unknown>) => run(`${name}.create`, input),
      update: (input: Record<string, unknown>) => run(`${name}.update`, input),
    }),
  };
});
vi.mock('../../../shared/session/read-session', () => ({
  readSession: vi.fn(async () => ({ tenantId: 't1', roles: ['intake-clerk'], deptScope: [] })),
}));
vi.mock('../../../shared/data/tenant-context', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../../shared/data/tenant-context')>()),
  loadTenant: vi.fn(async () => {
    backend.calls.push({ op: 'Tenant.loaded', args: {} });
    return backend.tenant;
  }),
}));

const ops = () => backend.calls.map((c) => c.op);
const argsOf = (op: string) => backend.calls.find((c) => c.op === op)?.args;

function renderIntake() {
  render(
    <MemoryRouter initialEntries={['/intake']}>
      <Routes>
        <Route path="/intake" element={<IntakeScreen />} />
        <Route path="/triage" element={<p>Triage page</p>} />
        <Route path="/campaigns" element={<p>Campaigns page</p>} />
      </Routes>
    </MemoryRouter>,
  );
}

const saveButton = () =>
  screen.getByRole('button', { name: 'Save & start the clock' }) as HTMLButtonElement;
const type = (label: RegExp, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });

/**
 * Waits until the screen has applied the tenant (its zone, calendar and questions): the screen
 * takes them when loadTenant's promise settles, so that promise is awaited inside act.
 */
async function tenantApplied() {
  await waitFor(() => expect(argsOf('Tenant.loaded')).toBeDefined());
  await act(async () => {
    await vi.mocked(loadTenant).mock.results.at(-1)?.value;
  });
}

async function fillValidForm() {
  // The agency's "now" must have replaced the workstation's.
  await tenantApplied();
  type(/^Requester name/, '  Ana Ruiz ');
  type(/^Requester email/, ' Ana@Example.org ');
  type(/^What are they asking for\?/, 'All council minutes for 2025');
  type(/^Received date/, '2026-03-10');
  type(/^Time/, '10:05');
}

beforeEach(() => {
  backend.calls = [];
  backend.tenant = { id: 't1', timezone: 'America/Chicago' };
  backend.handlers = {
    allocateDisplayId: () => ({ data: 1 }),
    submitRequest: () => ({ data: { id: 'new1' } }),
    'Request.list': () => ({ data: [] }),
  };
});
afterEach(cleanup);

describe('IntakeScreen', () => {
  it('offers save only with a name, a request text and a usable date and time', async () => {
    renderIntake();
    expect(saveButton().disabled).toBe(true);
    await fillValidForm();
    expect(saveButton().disabled).toBe(false);
    expect(screen.getByText('Officially received on 2026-03-10')).toBeTruthy();
    type(/^Requester name/, '   ');
    expect(saveButton().disabled).toBe(true);
    type(/^Requester name/, 'Ana');
    type(/^Received date/, '');
    expect(saveButton().disabled).toBe(true);
    expect(screen.queryByText(/Officially received on/)).toBeNull();
  });

  it('saves in order: number, one call for the request with its clock and requester, campaign check, then triage', async () => {
    renderIntake();
    await fillValidForm();
    fireEvent.click(saveButton());
    await screen.findByText('Triage page', {}, { timeout: 10_000 });

    // The requester's profile is linked by the backend in the same call as the request.
    expect(ops().filter((o) => o !== 'Tenant.loaded')).toEqual([
      'allocateDisplayId',
      'submitRequest',
      'Request.list',
    ]);
    expect(argsOf('allocateDisplayId')).toEqual({ year: '2026' });
    // 10:05 in Chicago (CDT from 8 March) is 15:05 UTC.
    const arrivalAt = '2026-03-10T15:05:00.000Z';
    const request = argsOf('submitRequest') ?? {};
    expect(request).not.toHaveProperty('requesterId');
    expect(request).not.toHaveProperty('filesJson');
    expect(request).toMatchObject({
      displayId: 'REQ-2026-0101',
      status: 'intake',
      requesterName: 'Ana Ruiz',
      requesterEmail: 'Ana@Example.org',
      requesterType: 'citizen',
      channel: 'email',
      arrivalAt,
      clockEventsJson: '[]',
      appealed: false,
    });
    // The arrival and the events are all the server needs to compute the clock.
    expect(request).not.toHaveProperty('clockStateJson');
    expect(request).not.toHaveProperty('initialResponseDue');
    expect(request).not.toHaveProperty('deemedReceiptDate');
  });

  it('keeps the form and focuses the error when the number cannot be allocated', async () => {
    backend.handlers.allocateDisplayId = () => ({ data: null });
    renderIntake();
    await fillValidForm();
    fireEvent.click(saveButton());
    const banner = await screen.findByRole('alert');
    expect(banner.textContent).toContain('Something went wrong');
    expect(banner.textContent).toContain('id allocation returned nothing');
    // Focus moves in an effect after the banner is drawn: wait for it rather than assume it.
    await waitFor(() => expect(document.activeElement).toBe(banner));
    expect(ops()).not.toContain('submitRequest');
    expect((screen.getByLabelText(/^Requester name/) as HTMLInputElement).value).toBe(
      '  Ana Ruiz ',
    );
  });

  it('sends no e-mail when none is given, so the backend links no profile', async () => {
    renderIntake();
    await fillValidForm();
    type(/^Requester email/, '');
    fireEvent.click(saveButton());
    await screen.findByText('Triage page', {}, { timeout: 10_000 });
    expect(ops().some((o) => o.startsWith('Requester.'))).toBe(false);
    expect(argsOf('submitRequest')).not.toHaveProperty('requesterEmail');
  });

  it('shows the backend refusing the request (such as a clock it computed otherwise) and keeps the form', async () => {
    backend.handlers.submitRequest = () => ({
      errors: [
        {
          message:
            'initialResponseDue 2026-03-17 does not match the deadlines computed by the server (2026-03-18)',
        },
      ],
    });
    renderIntake();
    await fillValidForm();
    fireEvent.click(saveButton());
    const banner = await screen.findByRole('alert');
    expect(banner.textContent).toContain('does not match the deadlines computed by the server');
    expect(ops()).not.toContain('Request.list');
    expect((screen.getByLabelText(/^Requester name/) as HTMLInputElement).value).toBe(
      '  Ana Ruiz ',
    );
  });

  it('checks the agency fields first and opens their collapsed section', async () => {
    backend.tenant = {
      id: 't1',
      intakeFieldsJson: JSON.stringify([
        { key: 'a', label: 'Mailing address', type: 'text', required: true },
        ...['b', 'c', 'd', 'e'].map((key) => ({ key, label: key.toUpperCase(), type: 'text' })),
      ]),
    };
    renderIntake();
    await screen.findByText('5 fields');
    const section = screen.getByText('Agency fields').closest('details') as HTMLDetailsElement;
    expect(section.open).toBe(false);
    await fillValidForm();
    fireEvent.click(saveButton());
    const banner = await screen.findByRole('alert');
    expect(banner.textContent).toContain('Please fill in required field(s): Mailing address.');
    expect(section.open).toBe(true);
    expect(ops()).not.toContain('allocateDisplayId');
  });

  it('points at a possible campaign and locks the form', async () => {
    backend.handlers['Request.list'] = () => ({
      data: [
        {
          id: 'new1',
          displayId: 'REQ-2026-0101',
          sourceText: 'All council minutes for 2025',
          arrivalAt: '2026-03-10T15:05:00.000Z',
        },
        {
          id: 'o1',
          displayId: 'REQ-2026-0090',
          sourceText: 'all council minutes for 2025!',
          arrivalAt: '2026-03-08T12:00:00.000Z',
        },
        {
          id: 'o2',
          displayId: 'REQ-2026-0050',
          sourceText: 'All council minutes for 2025',
          arrivalAt: '2026-01-02T12:00:00.000Z',
        },
      ],
    });
    renderIntake();
    await fillValidForm();
    fireEvent.click(saveButton());
    await screen.findByText('Saved — the clock has started');
    expect(
      screen.getByText(
        'This looks like 1 near-identical request already on file this week (REQ-2026-0090). It may be part of a campaign.',
      ),
    ).toBeTruthy();
    expect(screen.getByLabelText(/^Requester name/).matches(':disabled')).toBe(true);
    expect(screen.getByRole('button', { name: 'Skip for now' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Review campaign' }));
    await screen.findByText('Campaigns page');
  });

  it('fills the form from a dropped e-mail and attaches it to the new request', async () => {
    backend.handlers['FileNode.list'] = () => ({
      data: [
        { id: 'f0', state: 'internal_pending_review', name: 'request.eml', workOrderId: 'w1' },
        { id: 'f1', state: 'internal_pending_review', name: 'request.eml', workOrderId: null },
      ],
    });
    backend.handlers.getFileUploadUrl = () => ({ errors: [{ message: '' }] });
    backend.handlers.transitionFileNode = () => ({ data: null });
    renderIntake();
    await tenantApplied();
    const eml =
      'From: "Bo Li" <bo@example.org>\r\nSubject: Police logs\r\nDate: Tue, 10 Mar 2026 14:30:00 +0000\r\n\r\nAll logs from March.\r\n';
    const file = new File([eml], 'request.eml', { type: 'message/rfc822' });
    fireEvent.change(screen.getByLabelText('Import from a file (email or PDF)'), {
      target: { files: [file] },
    });
    await screen.findByText('We copied what we could read from your file — please check it');
    expect((screen.getByLabelText(/^Requester name/) as HTMLInputElement).value).toBe('Bo Li');
    expect((screen.getByLabelText(/^Requester email/) as HTMLInputElement).value).toBe(
      'bo@example.org',
    );
    expect(
      (screen.getByLabelText(/^What are they asking for\?/) as HTMLTextAreaElement).value,
    ).toBe('Police logs\nAll logs from March.');
    expect((screen.getByLabelText(/^Time/) as HTMLInputElement).value).toBe('09:30');

    fireEvent.click(saveButton());
    await screen.findByText(
      "Request created, but the original file could not be attached — upload it from the request's documents.",
    );
    // The file's node is created with the request; only its bytes follow, and a failed upload discards the node.
    expect(JSON.parse(String(argsOf('submitRequest')?.filesJson))).toEqual([
      { name: 'request.eml', contentType: 'message/rfc822', size: eml.length, channel: 'email' },
    ]);
    expect(argsOf('FileNode.list')).toMatchObject({ filter: { requestId: { eq: 'new1' } } });
    expect(argsOf('getFileUploadUrl')).toEqual({ fileNodeId: 'f1' });
    expect(argsOf('transitionFileNode')).toEqual({
      fileId: 'f1',
      expectedState: 'internal_pending_review',
      to: 'discarded',
    });
    expect(ops()).not.toContain('createFileNode');
    expect(ops()).toContain('Request.list');
    fireEvent.click(screen.getByRole('button', { name: 'Continue to triage' }));
    await screen.findByText('Triage page', {}, { timeout: 10_000 });
  });

  it('refuses a file over 8 MiB without touching the form', async () => {
    renderIntake();
    await fillValidForm();
    const big = new File(['x'], 'scan.pdf', { type: 'application/pdf' });
    Object.defineProperty(big, 'size', { value: 9 * 1024 * 1024 });
    fireEvent.change(screen.getByLabelText('Import from a file (email or PDF)'), {
      target: { files: [big] },
    });
    const banner = await screen.findByRole('alert');
    expect(banner.textContent).toContain('File too large to import (9 MB). Enter it manually.');
    expect((screen.getByLabelText(/^Requester name/) as HTMLInputElement).value).toBe(
      '  Ana Ruiz ',
    );
  });

  it('confirms a loaded AI draft, telling the backend whether staff changed it', async () => {
    backend.tenant = {
      id: 't1',
      aiConfigJson: JSON.stringify({ v: 1, enabled: true, kinds: { 'intake-draft': true } }),
    };
    backend.handlers.extractIntakeDraft = () => ({
      data: JSON.stringify({
        id: 'd7',
        extractionJson: { requesterName: 'Bo Li', subject: 'Logs', recordsSought: 'March logs' },
      }),
    });
    backend.handlers.confirmIntakeDraft = () => ({ data: { id: 'new2' } });
    backend.handlers['FileNode.list'] = () => ({
      data: [{ id: 'f1', state: 'internal_pending_review', name: 'm.eml', workOrderId: null }],
    });
    backend.handlers.getFileUploadUrl = () => ({ errors: [{ message: 'storage offline' }] });
    backend.handlers.transitionFileNode = () => ({ data: null });
    renderIntake();
    const drop = await screen.findByLabelText('Start from a file');
    fireEvent.change(drop, {
      target: {
        files: [
          new File(
            ['From: bo@x.org\n\nPlease send the March police logs, all of them, thanks.'],
            'm.eml',
            { type: 'message/rfc822' },
          ),
        ],
      },
    });
    await screen.findByText('We filled in the form for you — please check it');
    expect(screen.queryByLabelText('Start from a file')).toBeNull();
    expect(
      (screen.getByLabelText(/^What are they asking for\?/) as HTMLTextAreaElement).value,
    ).toBe('Logs\nMarch logs');
    type(/^Requester name/, 'Bo Li Jr');
    fireEvent.click(screen.getByRole('button', { name: 'Confirm & start the clock' }));
    // The drafted file goes with the request; its upload failing does not undo the request.
    await screen.findByText(
      "Request created, but the original file could not be attached — upload it from the request's documents.",
    );
    expect(argsOf('confirmIntakeDraft')).toMatchObject({
      draftId: 'd7',
      modifiedBeforeConfirm: true,
      requesterName: 'Bo Li Jr',
      displayId: 'REQ-2026-0101',
    });
    expect(JSON.parse(String(argsOf('confirmIntakeDraft')?.filesJson))).toMatchObject([
      { name: 'm.eml', channel: 'email' },
    ]);
    expect(argsOf('FileNode.list')).toMatchObject({ filter: { requestId: { eq: 'new2' } } });
    expect(ops()).not.toContain('submitRequest');
  });
});
