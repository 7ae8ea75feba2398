// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { StoredBlock } from '../../../domain/canned-responses';
import type { BlockDraft } from '../../../domain/canned-responses';
import type { OpenDraft } from './responses-data';
import ResponsesScreen from './responses-screen';

const store = vi.hoisted(() => ({ blocks: [] as StoredBlock[], drafts: [] as OpenDraft[] }));
const data = vi.hoisted(() => ({
  loadBlocks: vi.fn(async () => [...store.blocks]),
  loadDrafts: vi.fn(async () => [...store.drafts]),
  loadExemptionCatalog: vi.fn(
    async () =>
      new Map([
        [
          'privacy',
          {
            id: 'privacy',
            label: 'Privacy',
            citation: '87(2)(b)',
            paragraphRef: 'p-privacy',
            source: 'attorney-pack' as const,
          },
        ],
      ]),
  ),
  currentTenantId: vi.fn(async (): Promise<string | null> => 't1'),
  saveBlock: vi.fn(async (draft: BlockDraft) => {
    if (draft.id) {
      store.blocks = store.blocks.map((b) => (b.id === draft.id ? { ...b, ...draft } : b));
    } else {
      store.blocks.push({
        id: `own-${store.blocks.length + 1}`,
        title: draft.title,
        body: draft.body,
        category: draft.category,
        active: true,
        order: null,
        sourceDefaultKey: draft.sourceDefaultKey ?? null,
      });
    }
  }),
  deleteBlock: vi.fn(async (id: string) => {
    store.blocks = store.blocks.filter((b) => b.id !== id);
  }),
  dismissDraft: vi.fn(async (id: string) => {
    store.drafts = store.drafts.filter((d) => d.id !== id);
  }),
}));
vi.mock('./responses-data', () => data);

function Request() {
  const location = useLocation();
  return <pre data-testid="state">{JSON.stringify(location.state)}</pre>;
}

function renderScreen() {
  render(
    <MemoryRouter initialEntries={['/responses']}>
      <Routes>
        <Route path="/responses" element={<ResponsesScreen />} />
        <Route path="/requests/:id" element={<Request />} />
      </Routes>
    </MemoryRouter>,
  );
}

beforeEach(() => {
  store.blocks = [];
  store.drafts = [];
});
afterEach(cleanup);

describe('ResponsesScreen', () => {
  it('copies a built-in block into the library, edits it, and deleting it brings the built-in back', async () => {
    renderScreen();
    await screen.findByText('6 blocks');
    fireEvent.click(
      screen.getByRole('button', { name: 'Make an editable copy of Duplicate of request #Y' }),
    );
    expect(screen.getByText(/Loaded the default into the editor below/)).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'New block' })).toBeTruthy();
    expect(
      screen.getByText(
        'Fill-in fields: {{request_date}}, {{original_request_id}}, {{original_status}}',
      ),
    ).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Add to my library' }));
    await screen.findByText('Added "Duplicate of request #Y" to your library.');
    expect(data.saveBlock).toHaveBeenLastCalledWith(
      expect.objectContaining({ sourceDefaultKey: 'duplicate-request' }),
      't1',
    );
    const library = screen.getByRole('region', { name: 'Library blocks' });
    expect(
      within(library).queryByRole('button', { name: /editable copy of Duplicate/ }),
    ).toBeNull();
    expect(
      within(library).getByRole('button', { name: 'Edit Duplicate of request #Y' }),
    ).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Edit Duplicate of request #Y' }));
    expect(screen.getByRole('heading', { name: 'Edit block' })).toBeTruthy();
    fireEvent.change(screen.getByLabelText(/^Title/), { target: { value: 'Duplicate' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    await screen.findByText('Saved "Duplicate".');

    fireEvent.click(screen.getByRole('button', { name: 'Delete Duplicate' }));
    await waitFor(() =>
      expect(
        screen.getByRole('button', { name: 'Make an editable copy of Duplicate of request #Y' }),
      ).toBeTruthy(),
    );
  });

  it('refuses a block without a body and says so without the clipboard', async () => {
    renderScreen();
    await screen.findByText('6 blocks');
    fireEvent.change(screen.getByLabelText(/^Title/), { target: { value: 'Only a title' } });
    expect(screen.getByRole('button', { name: 'Add to my library' }).matches(':disabled')).toBe(
      true,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Copy text of Not an agency record' }));
    await screen.findByText(/Clipboard unavailable in this browser — select the body text/);
  });

  it('opens an AI draft in the composer with its subject and cited paragraphs, and dismisses', async () => {
    store.drafts = [
      {
        id: 's1',
        requestId: 'r9',
        contentJson: JSON.stringify({
          v: 1,
          templateKind: 'denial',
          subject: 'Your request',
          body: 'We must deny.',
          citedExemptionIds: ['privacy', 'unknown'],
        }),
        provenanceJson: null,
        request: { displayId: 'REQ-2026-0009', requesterName: 'Cy' },
      },
      { id: 's2', requestId: null, contentJson: '{}', provenanceJson: null, request: null },
    ];
    renderScreen();
    await screen.findByText('2 drafts');
    expect(screen.getAllByRole('button', { name: 'Open in composer' })).toHaveLength(1);
    fireEvent.click(screen.getAllByRole('button', { name: 'Dismiss' })[1]!);
    await screen.findByText('Dismissed the AI draft.');
    await screen.findByText('1 draft');
    fireEvent.click(screen.getByRole('button', { name: 'Open in composer' }));
    const state = JSON.parse((await screen.findByTestId('state')).textContent ?? '') as unknown;
    expect(state).toEqual({
      letterComposerPrefill: {
        templateKind: 'denial',
        subject: 'Your request',
        values: {},
        exemptionRefs: ['p-privacy'],
      },
    });
  });
});
