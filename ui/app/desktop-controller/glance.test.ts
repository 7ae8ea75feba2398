import { describe, expect, it } from 'vitest';
import {
  emptyGlance,
  normaliseGlance,
  rollupOfItems,
  trayTooltip,
  type NextDeadline,
} from '../../shared/host/glance';

const entry = (requestId: string, dueDate: string): NextDeadline => ({
  requestId,
  label: requestId,
  dueDate,
  light: 'ok',
});

describe('normaliseGlance', () => {
  it('takes whole positive counts and zero otherwise', () => {
    expect(normaliseGlance({ ok: 2.9, warn: -1, over: Number.NaN }, []).counts).toEqual({
      ok: 2,
      warn: 0,
      over: 0,
    });
    expect(normaliseGlance({ ok: Infinity }, []).counts.ok).toBe(0);
  });

  it('keeps the five earliest due dates, stable for ties', () => {
    const next = [
      entry('f', '2024-01-06'),
      entry('a', '2024-01-01'),
      entry('e', '2024-01-05'),
      entry('c', '2024-01-03'),
      entry('b1', '2024-01-02'),
      entry('b2', '2024-01-02'),
    ];
    expect(normaliseGlance({}, next).next.map((n) => n.requestId)).toEqual([
      'a',
      'b1',
      'b2',
      'c',
      'e',
    ]);
  });

  it('never hands the host two entries for one request', () => {
    const next = [entry('r1', '2024-02-01'), entry('r2', '2024-01-15'), entry('r1', '2024-01-10')];
    const out = normaliseGlance({}, next).next;
    expect(out.map((n) => [n.requestId, n.dueDate])).toEqual([
      ['r1', '2024-01-10'],
      ['r2', '2024-01-15'],
    ]);
  });
});

describe('trayTooltip', () => {
  it.each([
    [{ ok: 0, warn: 1, over: 2 }, 'Tavrimo — 2 overdue, 1 at risk'],
    [{ ok: 0, warn: 0, over: 1 }, 'Tavrimo — 1 overdue'],
    [{ ok: 5, warn: 3, over: 0 }, 'Tavrimo — 3 at risk'],
    [emptyGlance().counts, 'Tavrimo — all deadlines on track'],
  ])('%j → %s', (counts, text) => expect(trayTooltip(counts)).toBe(text));
});

describe('rollupOfItems', () => {
  it('counts lit items and lists dated ones in queue order', () => {
    const rollup = rollupOfItems([
      { requestId: 'r1', displayId: 'REQ-2024-0001', who: 'Ann', due: '2024-01-01', light: 'over' },
      { requestId: 'r2', displayId: 'REQ-2024-0002', who: '—', due: null, light: 'neutral' },
      { requestId: 'r3', displayId: 'REQ-2024-0003', who: 'Bo', due: '2024-01-09', light: 'ok' },
    ]);
    expect(rollup.counts).toEqual({ ok: 1, warn: 0, over: 1 });
    expect(rollup.next).toEqual([
      { requestId: 'r1', label: 'REQ-2024-0001 — Ann', dueDate: '2024-01-01', light: 'over' },
      { requestId: 'r3', label: 'REQ-2024-0003 — Bo', dueDate: '2024-01-09', light: 'ok' },
    ]);
  });
});

describe('preferencesOf', async () => {
  const { preferencesOf } = await import('./glance-sources');
  it('keeps the toast switch only when it is set', () => {
    expect(preferencesOf(undefined)).toEqual({});
    expect(preferencesOf({ desktopNotifications: null, quietHoursStart: '22:00' })).toEqual({
      quietHoursStart: '22:00',
    });
    expect(preferencesOf({ desktopNotifications: false, quietHoursTz: 'UTC' })).toEqual({
      desktopToastsEnabled: false,
      quietHoursTz: 'UTC',
    });
  });
});
