import { describe, expect, it } from 'vitest';
import { builtInPack } from './built-in-pack';
import { calendarDate } from './calendar-date';
import { computeClock } from './clock';
import type { ClockArrival, ClockEvent, ClockState } from './clock-types';
import type { NormalizedStatutePack } from './statute-pack';
import { readVectors, vectorCalendar, type VectorCalendar } from './test-vectors';
import { tenantCalendar } from './tenant-calendar';

interface ClockCase extends VectorCalendar {
  name: string;
  arrival?: ClockArrival;
  events: ClockEvent[];
  expect: Record<string, unknown>;
}

const { cases } = readVectors<{ cases: ClockCase[] }>('clock/cases.json');

describe('computeClock (shared vectors)', () => {
  it.each(cases.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    const state = computeClock(
      builtInPack(),
      vectorCalendar(c),
      c.arrival,
      c.events,
    ) as unknown as Record<string, unknown>;
    for (const [field, expected] of Object.entries(c.expect)) {
      if (expected === null) expect(state, field).not.toHaveProperty(field);
      else expect(state[field], field).toEqual(expected);
    }
  });
});

describe('computeClock', () => {
  const calendar = tenantCalendar();
  const arrival: ClockArrival = { date: calendarDate('2026-11-25'), minutes: 990 };
  const run = (events: ClockEvent[]) => computeClock(builtInPack(), calendar, arrival, events);

  it('gives the same state whatever order same-typed events were stored in', () => {
    const events: ClockEvent[] = [
      { type: 'appeal-received', date: '2027-01-20' },
      { type: 'denial', date: '2026-12-02' },
      { type: 'appeal-determined', date: '2027-01-05', determinationKind: 'partial' },
      { type: 'appeal-received', date: '2026-12-28' },
    ];
    expect(run(events)).toEqual(run([...events].reverse()));
  });

  it('does not change the event list it was given', () => {
    const events: ClockEvent[] = [
      { type: 'grant', date: '2026-12-04' },
      { type: 'acknowledgment', date: '2026-12-01' },
    ];
    const copy = structuredClone(events);
    run(events);
    expect(events).toEqual(copy);
  });

  it('survives a JSON round trip unchanged (it is stored as clockStateJson)', () => {
    const state = run([
      { type: 'acknowledgment', date: '2026-12-01', approximateDate: '2026-12-18' },
      { type: 'appeal-received', date: '2026-12-28' },
    ]);
    expect(JSON.parse(JSON.stringify(state))).toEqual(state);
  });

  it('an extension without an earlier final date sets it and counts the constructive denial from it', () => {
    const state = run([
      { type: 'grant', date: '2026-12-02' },
      { type: 'extension', date: '2026-12-10', dateCertain: '2027-01-15' },
    ]);
    expect(state.substantiveResponseDue).toEqual({ date: '2027-01-15', rules: ['R-401', 'R-403'] });
    // The grant came before the final due date, so no constructive denial.
    expect(state).not.toHaveProperty('constructiveDenial');
    expect(state.clockState).toBe('satisfied');
  });

  it('skips events whose date is not a calendar date', () => {
    const state = run([{ type: 'withdrawal', date: 'soon' }]);
    expect(state.clockState).toBe('running');
  });

  describe('pack problems', () => {
    const pack = builtInPack();
    const withRules = (deadlines: NormalizedStatutePack['deadlines']): NormalizedStatutePack => ({
      ...pack,
      deadlines,
    });

    it('names a missing rule', () => {
      const lacking = withRules(pack.deadlines.filter((r) => r.rule !== 'R-605'));
      expect(() =>
        computeClock(lacking, calendar, arrival, [{ type: 'appeal-received', date: '2026-12-28' }]),
      ).toThrow('statute pack ny-foil@0.1.0 has no deadline rule R-605');
    });

    it('names an anchor that is not available', () => {
      const moved = withRules(
        pack.deadlines.map((r) =>
          r.rule === 'R-202' ? { ...r, anchor: 'denial-date' as const } : r,
        ),
      );
      expect(() => computeClock(moved, calendar, arrival, [])).toThrow(
        'statute pack ny-foil@0.1.0 rule R-202 anchors on denial-date, which is not available for this computation',
      );
    });

    it('refuses an unknown unit', () => {
      const odd = withRules(
        pack.deadlines.map((r) =>
          r.rule === 'R-202' ? ({ ...r, unit: 'fortnights' } as unknown as typeof r) : r,
        ),
      );
      expect(() => computeClock(odd, calendar, arrival, [])).toThrow(
        'unknown deadline unit: fortnights',
      );
    });

    it('counts R-655 from the determination date when a pack anchors it there', () => {
      const fromDetermination = withRules(
        pack.deadlines.map((r) =>
          r.rule === 'R-655' ? { ...r, anchor: 'appeal-determination-date' as const } : r,
        ),
      );
      const state: ClockState = computeClock(fromDetermination, calendar, arrival, [
        { type: 'appeal-received', date: '2026-12-28' },
        { type: 'appeal-determined', date: '2027-01-08', determinationKind: 'reversed' },
      ]);
      // 2027-01-08 (Fri) + 10 business days, MLK Day (18th) skipped.
      expect(state.correctedResponseDue?.date).toBe('2027-01-25');
    });
  });
});
