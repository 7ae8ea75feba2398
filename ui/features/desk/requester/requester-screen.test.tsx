// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProfileBundle } from './requester-data';
import RequesterScreen from './requester-screen';

const data = vi.hoisted(() => ({
  loadProfile: vi.fn<(id: string) => Promise<ProfileBundle | null>>(),
  saveNotes: vi.fn<(id: string, notes: string) => Promise<void>>(),
}));
vi.mock('./requester-data', () => data);

const bundle: ProfileBundle = {
  profile: {
    id: 'p1',
    tenantId: 't1',
    displayName: 'Ada Byrne',
    email: 'ada@example.org',
    phone: '555-010-2000',
    requesterType: 'incarcerated',
    notes: 'Prefers mail',
    requestCount: 3,
  },
  requests: [
    {
      id: 'r1',
      displayId: 'REQ-2026-0001',
      status: 'closed',
      arrivalAt: '2026-03-02T15:00:00.000Z',
      initialResponseDue: '2026-03-09',
      sourceText: 'All permits for 12 Elm St',
    },
  ],
  others: [{ id: 'p2', displayName: 'A. Byrne', email: 'ADA@example.org', phone: null }],
  timeZone: 'America/New_York',
};

function renderAt(id: string) {
  render(
    <MemoryRouter initialEntries={[`/requesters/${id}`]}>
      <Routes>
        <Route path="/requesters/:id" element={<RequesterScreen />} />
      </Routes>
    </MemoryRouter>,
  );
}

beforeEach(() => {
  data.loadProfile.mockReset();
  data.saveNotes.mockReset();
});
afterEach(cleanup);

describe('RequesterScreen', () => {
  it('shows the profile, its requests, the stale counter and the duplicate, and saves notes', async () => {
    data.loadProfile.mockResolvedValue(bundle);
    let finish: () => void = () => {};
    data.saveNotes.mockImplementation(() => new Promise<void>((r) => (finish = r)));
    renderAt('p1');
    await screen.findByRole('heading', { name: 'Ada Byrne' });
    expect(screen.getByText('Incarcerated person')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Past requests (1)' })).toBeTruthy();
    expect(screen.getByRole('link', { name: 'REQ-2026-0001' }).getAttribute('href')).toBe(
      '/requests/r1',
    );
    expect(screen.getByText(/Stored counter reads 3, but 1 request is linked here/)).toBeTruthy();
    expect(screen.getByText('1 other profile shares this contact info')).toBeTruthy();
    const dup = screen.getByRole('link', { name: 'A. Byrne' });
    expect(dup.getAttribute('href')).toBe('/requesters/p2');
    expect(dup.parentElement?.textContent).toBe('A. Byrne — same email');

    const save = screen.getByRole('button', { name: 'Save notes' });
    expect(save.matches(':disabled')).toBe(true);
    fireEvent.change(screen.getByLabelText(/Internal notes/), { target: { value: 'Call first' } });
    expect(screen.getByText('Unsaved changes')).toBeTruthy();
    fireEvent.click(save);
    expect(screen.getByRole('button', { name: 'Saving…' }).matches(':disabled')).toBe(true);
    expect(data.saveNotes).toHaveBeenCalledWith('p1', 'Call first');
    finish();
    await screen.findByText('Saved');
  });

  it('keeps the notes unsaved and shows why when saving fails', async () => {
    data.loadProfile.mockResolvedValue(bundle);
    data.saveNotes.mockRejectedValue(new Error('notes save failed'));
    renderAt('p1');
    fireEvent.change(await screen.findByLabelText(/Internal notes/), { target: { value: 'x' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save notes' }));
    await screen.findByText('Something went wrong');
    expect(screen.getByText('Unsaved changes')).toBeTruthy();
  });

  it('says a profile of another agency is not found and tells nothing else', async () => {
    data.loadProfile.mockResolvedValue(null);
    renderAt('elsewhere');
    await screen.findByText('Requester not found (or not in your tenant).');
    expect(screen.getByRole('heading', { name: 'Requester' })).toBeTruthy();
    expect(screen.queryByRole('textbox')).toBeNull();
  });

  it('shows the empty list without a counter note when no count is stored', async () => {
    data.loadProfile.mockResolvedValue({
      ...bundle,
      profile: { ...bundle.profile, requestCount: null },
      requests: [],
      others: [],
    });
    renderAt('p1');
    await screen.findByText('No past requests on this profile yet');
    await waitFor(() => expect(screen.queryByText(/Stored counter/)).toBeNull());
    expect(screen.queryByText(/other profiles? shares?/)).toBeNull();
  });
});
