import { describe, expect, it } from 'vitest';
import { builtInStatute } from './built-in-pack';
import { calendarDate } from './calendar-date';
import type { ClockState } from './clock-types';
import {
  clockOutcomeWord,
  explainClock,
  explainClockStart,
  receivedDateText,
  statuteVersionLabel,
} from './deadline-explanations';
import type { StatutePack } from './statute-pack';

const hours = { openMinutes: 9 * 60, closeMinutes: 17 * 60 };
const d = calendarDate;

function clock(parts: Partial<ClockState>): ClockState {
  return { clockState: 'running', releaseHeld: false, newClockFromResubmission: false, ...parts };
}

describe('why the clock started when it did', () => {
  it.each([
    [
      'during hours',
      '2026-12-17',
      600,
      '2026-12-17',
      false,
      /during business hours \(09:00–17:00\)/,
    ],
    ['before opening', '2026-12-17', 480, '2026-12-17', true, /before the office opened at 09:00/],
    [
      'after closing',
      '2026-12-17',
      1050,
      '2026-12-18',
      true,
      /Received 2026-12-17 at 17:30, after closing time \(17:00\).*next business day, 2026-12-18, at 09:00 \(R-151\)/,
    ],
  ])('%s', (_what, arrived, minutes, started, shifted, expected) => {
    const text = explainClockStart(
      { date: d(started), minutes: 540, shifted, rules: ['R-151'] },
      { date: d(arrived), minutes },
      hours,
    );
    expect(text).toMatch(expected);
  });
});

describe('the rows of how each deadline was calculated', () => {
  it('gives each date the rules behind it, read from the pack', () => {
    const rows = explainClock(
      clock({
        deemedReceipt: { date: d('2026-12-18'), minutes: 540, shifted: true, rules: ['R-151'] },
        initialResponseDue: { date: d('2026-12-28'), rules: ['R-201', 'R-202'] },
        substantiveResponseDue: { date: d('2027-01-15'), rules: ['R-401', 'R-403'] },
        appealWindowEnds: { date: d('2027-01-27'), rules: ['R-601', 'R-653'] },
        constructiveDenial: { occurs: true, date: d('2026-12-29'), rule: 'R-501' },
      }),
      builtInStatute(),
      hours,
      { date: d('2026-12-17'), minutes: 1080 },
    );
    expect(rows.map((r) => [r.label, r.date])).toEqual([
      ['Date the clock started', '2026-12-18'],
      ['First reply due', '2026-12-28'],
      ['Final response due', '2027-01-15'],
      ['Appeal window ends', '2027-01-27'],
      ['Treated as a denial (deadline passed)', '2026-12-29'],
    ]);
    const why = Object.fromEntries(rows.map((r) => [r.label, r.why]));
    expect(why['First reply due']).toMatch(
      /^5 business days after the date the clock started \(POL §89\(3\)\(a\)\)/,
    );
    expect(why['Final response due']).toMatch(/latest extension.*\(R-401, R-403\)/);
    expect(why['Appeal window ends']).toMatch(
      /^30 calendar days after the day the request counted as denied/,
    );
    expect(why['Treated as a denial (deadline passed)']).toMatch(/\(R-501\)/);
    expect(rows[1]?.rules).toEqual(['R-201', 'R-202']);
  });

  it('counts with the pack it is given, not fixed numbers', () => {
    const pack = builtInStatute();
    const longer: StatutePack = {
      ...pack,
      deadlines: pack.deadlines.map((r) => (r.rule === 'R-605' ? { ...r, duration: 12 } : r)),
    };
    const [row] = explainClock(
      clock({ appealDeterminationDue: { date: d('2027-01-12'), rules: ['R-602', 'R-605'] } }),
      longer,
      hours,
    );
    expect(row?.why).toMatch(/^12 business days after the appeal was received/);
  });

  it('explains an estimated date that is too far out, and nothing without a clock', () => {
    const rows = explainClock(
      clock({
        approximateDateCeiling: { date: d('2026-12-30'), rules: ['R-301', 'R-303'] },
        ceilingViolation: true,
      }),
      builtInStatute(),
      hours,
    );
    expect(rows.map((r) => r.label)).toEqual([
      'Latest allowed estimated date',
      'Estimated date too far out',
    ]);
    expect(rows[0]?.why).toMatch(/^20 business days after the acknowledgment/);
    expect(explainClock(undefined, builtInStatute(), hours)).toEqual([]);
  });
});

describe('labels', () => {
  it('names the statute version as the Law updates page does', () => {
    expect(statuteVersionLabel(builtInStatute(), '0.1.0')).toBe('the 2026-01-15 version, 0.1.0');
    expect(statuteVersionLabel(builtInStatute(), '9.9.9')).toBe('version 9.9.9');
  });

  it.each([
    [
      '2026-12-17',
      '2026-12-18',
      /^2026-12-17 \(counted as received on 2026-12-18, the next business day/,
    ],
    ['2026-12-17', '2026-12-17', /^2026-12-17$/],
    ['2026-12-17', undefined, /^2026-12-17$/],
    ['', '2026-12-18', /^$/],
  ])('letters say why the clock starts later: %s / %s', (received, start, expected) => {
    expect(receivedDateText(received, start)).toMatch(expected);
  });

  it('a met or withdrawn deadline stops being on track', () => {
    expect(clockOutcomeWord(clock({ clockState: 'satisfied' }))).toBe('Met');
    expect(clockOutcomeWord(clock({ clockState: 'terminal-withdrawn' }))).toBe('Withdrawn');
    expect(clockOutcomeWord(clock({}))).toBeNull();
    expect(clockOutcomeWord(undefined)).toBeNull();
  });
});
