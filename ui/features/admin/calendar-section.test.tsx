// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { MOVED_SHOWN_AT_FIRST, MovedDatesTable } from './calendar-section';
import type { MovedRequest } from './domain/calendar-change';

function moves(count: number): MovedRequest[] {
  return Array.from({ length: count }, (_, i) => ({
    requestId: `r-${i}`,
    displayId: `FOIL-2026-${String(i + 1).padStart(5, '0')}`,
    requesterName: null,
    before: {
      deemedReceiptDate: null,
      initialResponseDue: '2026-12-24',
      substantiveResponseDue: null,
      appealWindowEnds: null,
    },
    after: {
      deemedReceiptDate: null,
      initialResponseDue: '2026-12-28',
      substantiveResponseDue: null,
      appealWindowEnds: null,
    },
  }));
}

afterEach(cleanup);

const bodyRows = () => within(screen.getByRole('table')).getAllByRole('row').slice(1);

describe('the list of dates a calendar change moves', () => {
  it.each([
    [1, 1, '1 open request will get new dates.'],
    [
      MOVED_SHOWN_AT_FIRST,
      MOVED_SHOWN_AT_FIRST,
      `${MOVED_SHOWN_AT_FIRST} open requests will get new dates.`,
    ],
    [
      MOVED_SHOWN_AT_FIRST + 50,
      MOVED_SHOWN_AT_FIRST,
      `${MOVED_SHOWN_AT_FIRST + 50} open requests will get new dates (first ${MOVED_SHOWN_AT_FIRST} listed).`,
    ],
  ])('with %i moved requests lists %i and says how many there are', (count, listed, line) => {
    render(<MovedDatesTable moved={moves(count)} />);
    expect(screen.getByText(line)).toBeTruthy();
    expect(bodyRows()).toHaveLength(listed);
    expect(screen.queryByRole('button', { name: /Show all/ }) !== null).toBe(count > listed);
  });

  it('lists every request, the last one included, once asked to', () => {
    const count = MOVED_SHOWN_AT_FIRST + 3;
    render(<MovedDatesTable moved={moves(count)} />);
    fireEvent.click(screen.getByRole('button', { name: `Show all ${count} requests` }));
    const rows = bodyRows();
    expect(rows).toHaveLength(count);
    const last = rows.at(-1);
    if (!last) throw new Error('no rows listed');
    expect(
      within(last)
        .getAllByRole('cell')
        .map((c) => c.textContent),
    ).toEqual([
      `FOIL-2026-${String(count).padStart(5, '0')}`,
      expect.any(String),
      '2026-12-24',
      '2026-12-28',
    ]);
    expect(screen.queryByRole('button', { name: /Show all/ })).toBeNull();
  });
});
