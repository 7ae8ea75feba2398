// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { addDays, localToday } from '../../../domain/calendar-date';
import type { TimelineData } from './timeline-data';
import TimelineScreen from './timeline-screen';

const data = vi.hoisted(() => ({
  loadTimeline: vi.fn<(id: string) => Promise<TimelineData | null>>(),
}));
vi.mock('./timeline-data', () => data);

const today = localToday();
const day = addDays(today, -3);
const at = `${day}T16:00:00Z`;

const bundle: TimelineData = {
  request: {
    id: 'r1',
    displayId: 'REQ-2026-0042',
    arrivalAt: `${addDays(today, -10)}T16:00:00Z`,
    clockStateJson: null,
    clockEventsJson: null,
  },
  workOrders: [],
  events: [
    { type: 'file.cleared', occurredAt: at },
    { type: 'file.cleared', occurredAt: at },
    { type: 'file.cleared', occurredAt: at },
  ],
  appeals: [],
  letters: [],
  departments: new Map(),
  tenant: null,
};

function renderAt(id: string) {
  render(
    <MemoryRouter initialEntries={[`/requests/${id}/timeline`]}>
      <Routes>
        <Route path="/requests/:id/timeline" element={<TimelineScreen />} />
      </Routes>
    </MemoryRouter>,
  );
}

beforeEach(() => data.loadTimeline.mockReset());
afterEach(cleanup);

describe('TimelineScreen', () => {
  it('draws the lanes, opens one caption at a time from a dot, and prints a dated record', async () => {
    data.loadTimeline.mockResolvedValue(bundle);
    const print = vi.spyOn(window, 'print').mockImplementation(() => {});
    renderAt('r1');
    await screen.findByRole('heading', { name: 'Timeline · REQ-2026-0042' });
    expect(screen.getByRole('link', { name: 'All requests' }).getAttribute('href')).toBe('/log');
    expect(screen.getByRole('link', { name: 'REQ-2026-0042' }).getAttribute('href')).toBe(
      '/requests/r1',
    );
    const review = screen.getByRole('group', { name: /^Records reviewed\./ });
    const cluster = within(review).getByRole('button', {
      name: `3 events — ${day}: File cleared for release, File cleared for release, File cleared for release`,
    });
    expect(cluster.textContent).toBe('3');
    fireEvent.click(cluster);
    expect(cluster.getAttribute('aria-expanded')).toBe('true');
    const arrived = screen.getByRole('button', { name: /^Arrived — / });
    fireEvent.click(arrived);
    expect(cluster.getAttribute('aria-expanded')).toBe('false');
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(arrived.getAttribute('aria-expanded')).toBe('false');

    fireEvent.click(screen.getByRole('button', { name: 'Print / Export PDF' }));
    expect(print).toHaveBeenCalled();
    const record = screen.getByRole('heading', { name: 'Request lifecycle timeline' })
      .parentElement as HTMLElement;
    expect(record.textContent).toContain(
      `Request REQ-2026-0042 · ${addDays(today, -10)} → ${today} · produced ${today}`,
    );
    expect(record.textContent).toContain('nothing released to the requester yet');
    expect(record.textContent).toContain(`${day} — File cleared for release`);
  });

  it('says a request it cannot see is not found and draws nothing', async () => {
    data.loadTimeline.mockResolvedValue(null);
    renderAt('elsewhere');
    await screen.findByText('Request not found (or not yours).');
    expect(screen.queryByRole('button', { name: 'Print / Export PDF' })).toBeNull();
    expect(screen.queryByRole('group')).toBeNull();
  });

  it('shows a load failure, such as an instant without an offset, instead of lanes', async () => {
    data.loadTimeline.mockResolvedValue({
      ...bundle,
      events: [{ type: 'file.cleared', occurredAt: '2026-11-05T15:00:00' }],
    });
    renderAt('r1');
    await screen.findByText(/instant lacks an explicit offset/);
    expect(screen.queryByRole('group')).toBeNull();
  });
});
