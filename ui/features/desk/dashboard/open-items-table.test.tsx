// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, describe, expect, it } from 'vitest';
import { addDays, calendarDate } from '../../../domain/calendar-date';
import type { OpenItem } from '../../../domain/open-items';
import { OpenItemsTable } from './open-items-table';

const today = calendarDate('2026-03-02');

function items(count: number): OpenItem[] {
  return Array.from({ length: count }, (_, i) => ({
    key: `r${i}`,
    requestId: `r${i}`,
    displayId: `REQ-2026-${String(i).padStart(4, '0')}`,
    kind: 'request',
    who: `Requester ${i}`,
    due: addDays(today, i % 30),
    light: 'ok',
  }));
}

function renderTable(count: number) {
  render(
    <MemoryRouter>
      <OpenItemsTable items={items(count)} today={today} />
    </MemoryRouter>,
  );
  return {
    table: screen.getByRole('table'),
    rows: () => document.querySelectorAll('tbody tr[data-row]'),
  };
}

afterEach(cleanup);

describe('OpenItemsTable', () => {
  it('draws a short queue whole, without row numbering', () => {
    const { table, rows } = renderTable(300);
    expect(rows()).toHaveLength(300);
    expect(table.getAttribute('aria-rowcount')).toBeNull();
    expect(document.querySelector('.row-spacer')).toBeNull();
  });

  it('draws only the first rows of a long queue and keeps its full length known', () => {
    const { table, rows } = renderTable(5000);
    const drawn = rows();
    expect(drawn.length).toBeGreaterThan(20);
    expect(drawn.length).toBeLessThan(200);
    expect(table.getAttribute('aria-rowcount')).toBe('5001');
    const link = drawn[0]?.querySelector('a');
    expect(link?.getAttribute('aria-label')).toBe('Open request REQ-2026-0000');
    expect(link?.getAttribute('href')).toBe('/requests/r0');
    expect(drawn[0]?.getAttribute('aria-rowindex')).toBe('2');
    // The spacer after the drawn rows stands in for every row left out.
    const spacer = document.querySelector<HTMLElement>('.row-spacer td');
    expect(parseFloat(spacer?.style.height ?? '0') / (5000 - drawn.length)).toBeCloseTo(45, 5);
  });
});
