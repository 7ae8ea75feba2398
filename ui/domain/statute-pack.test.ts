import { describe, expect, it } from 'vitest';
import { builtInPack, builtInStatute, checkBuiltInStatutePack } from './built-in-pack';
import { jsonText } from './json-value';
import { normalizeStatutePack } from './statute-pack-normalize';
import { PackValidationError, validateStatutePack } from './statute-pack-validate';

/** A deep copy of the built-in pack with one change applied. */
function altered(change: (pack: Record<string, unknown>) => void): Record<string, unknown> {
  const pack = structuredClone(builtInStatute()) as unknown as Record<string, unknown>;
  change(pack);
  return pack;
}
const deadlines = (p: Record<string, unknown>) => p.deadlines as Record<string, unknown>[];
const calendar = (p: Record<string, unknown>) => p.calendar as Record<string, unknown>;
const holidays = (p: Record<string, unknown>) => calendar(p).holidays as Record<string, unknown>[];
const exemptions = (p: Record<string, unknown>) => p.exemptions as Record<string, unknown>[];
const at = <T>(list: T[], i: number): T => {
  const item = list[i];
  if (item === undefined) throw new Error('fixture index out of range');
  return item;
};

describe('built-in pack', () => {
  it('passes both start-up checks', () => {
    expect(checkBuiltInStatutePack()).toEqual([]);
  });

  it('has the five deadline rules with their durations and units', () => {
    expect(builtInPack().deadlines.map((r) => [r.rule, r.duration, r.unit, r.anchor])).toEqual([
      ['R-202', 5, 'business-days', 'deemed-receipt'],
      ['R-303', 20, 'business-days', 'acknowledgment-date'],
      ['R-601', 30, 'calendar-days', 'denial-date'],
      ['R-605', 10, 'business-days', 'appeal-receipt-date'],
      ['R-655', 10, 'business-days', 'appeal-receipt-date'],
    ]);
  });

  it('cannot be changed at run time', () => {
    expect(() => {
      (builtInPack().deadlines[0] as { duration: number }).duration = 6;
    }).toThrow();
    expect(Object.isFrozen(builtInStatute().calendar.holidays)).toBe(true);
  });
});

describe('normalizeStatutePack', () => {
  it('reduces holidays and defaults the shift rules', () => {
    const pack = altered((p) => {
      delete calendar(p).sundayShift;
      delete calendar(p).saturdayShift;
    });
    const normalized = normalizeStatutePack(pack);
    expect(normalized.calendar.sundayShift).toBe(true);
    expect(normalized.calendar.saturdayShift).toBe(false);
    expect(normalized.calendar.holidays.find((h) => h.id === 'flag-day')).toEqual({
      id: 'flag-day',
      label: 'Flag Day',
      rule: { month: 6, weekday: 'sunday', ordinal: 2 },
      defaultObserved: false,
    });
    expect(Object.keys(normalized)).toEqual(['id', 'version', 'deadlines', 'calendar']);
  });

  it('accepts the appeal-determination-date anchor, which the strict check refuses', () => {
    const pack = altered((p) => {
      at(deadlines(p), 4).anchor = 'appeal-determination-date';
    });
    expect(() => normalizeStatutePack(pack)).not.toThrow();
    expect(() => validateStatutePack(pack)).toThrow(
      'statute pack ny-foil: deadline R-655 has unknown anchor appeal-determination-date',
    );
  });

  it.each<[string, unknown, string]>([
    ['not an object', 'ny-foil', 'malformed statute pack'],
    ['no id', altered((p) => delete p.id), 'malformed statute pack'],
    ['empty deadlines', altered((p) => (p.deadlines = [])), 'malformed statute pack'],
    ['no holidays', altered((p) => (calendar(p).holidays = [])), 'malformed statute pack'],
    [
      'deadline without unit',
      altered((p) => delete at(deadlines(p), 1).unit),
      'malformed deadline entry in pack ny-foil',
    ],
    [
      'unknown unit',
      altered((p) => (at(deadlines(p), 1).unit = 'weeks')),
      'pack ny-foil rule R-303: unknown deadline unit weeks',
    ],
    [
      'unknown anchor',
      altered((p) => (at(deadlines(p), 2).anchor = 'full-moon')),
      'pack ny-foil rule R-601: unknown deadline anchor full-moon',
    ],
  ])('%s', (_name, pack, message) => {
    expect(() => normalizeStatutePack(pack)).toThrow(message);
  });
});

describe('validateStatutePack', () => {
  it('refuses a value that is not an object', () => {
    expect(() => validateStatutePack([])).toThrow(
      new PackValidationError('statute pack is not an object'),
    );
  });

  const cases: [string, (p: Record<string, unknown>) => void, string][] = [
    ['invalid or missing id', (p) => (p.id = 'X'), 'statute pack X: invalid or missing id'],
    ['missing id', (p) => delete p.id, 'statute pack <unknown>: invalid or missing id'],
    ['version', (p) => (p.version = '01.0.0'), 'invalid or missing version "01.0.0"'],
    ['version missing', (p) => delete p.version, 'invalid or missing version undefined'],
    ['jurisdiction', (p) => (p.jurisdiction = ' '), 'missing jurisdiction'],
    ['statute', (p) => (p.statute = 'FOIL'), 'missing statute'],
    [
      'statute name',
      (p) => ((p.statute as Record<string, unknown>).citation = ''),
      'statute requires name + citation',
    ],
    [
      'sourceUrl',
      (p) => ((p.statute as Record<string, unknown>).sourceUrl = 42),
      'statute.sourceUrl must be a string',
    ],
    ['effectiveFrom', (p) => (p.effectiveFrom = '2026-02-30'), 'effectiveFrom must be YYYY-MM-DD'],
    ['deadlines', (p) => (p.deadlines = {}), 'deadlines must be a non-empty array'],
    [
      'deadline entry',
      (p) => deadlines(p).push(7 as unknown as Record<string, unknown>),
      'deadline entry is not an object',
    ],
    ['rule id', (p) => (at(deadlines(p), 0).rule = 'R-22'), 'deadline has invalid rule id "R-22"'],
    [
      'duplicate rule',
      (p) => (at(deadlines(p), 1).rule = 'R-202'),
      'duplicate deadline rule R-202',
    ],
    ['duration', (p) => (at(deadlines(p), 0).duration = 0), 'deadline R-202 has invalid duration'],
    [
      'fractional duration',
      (p) => (at(deadlines(p), 0).duration = 2.5),
      'deadline R-202 has invalid duration',
    ],
    ['unit', (p) => (at(deadlines(p), 0).unit = 'days'), 'deadline R-202 has unknown unit days'],
    [
      'anchor',
      (p) => (at(deadlines(p), 0).anchor = 'arrival'),
      'deadline R-202 has unknown anchor arrival',
    ],
    ['kind', (p) => (at(deadlines(p), 0).kind = 'limit'), 'deadline R-202 has invalid kind limit'],
    [
      'citation',
      (p) => (at(deadlines(p), 0).citation = 1),
      'deadline R-202 citation must be a string',
    ],
    ['notes', (p) => (at(deadlines(p), 0).notes = false), 'deadline R-202 notes must be a string'],
    ['calendar', (p) => delete p.calendar, 'missing calendar'],
    [
      'shifts',
      (p) => (calendar(p).saturdayShift = 'no'),
      'calendar requires sundayShift + saturdayShift booleans',
    ],
    ['holidays', (p) => (calendar(p).holidays = []), 'calendar.holidays must be a non-empty array'],
    [
      'holiday entry',
      (p) => holidays(p).push(null as unknown as Record<string, unknown>),
      'holiday entry is not an object',
    ],
    [
      'holiday id',
      (p) => (at(holidays(p), 0).id = 'New-Year'),
      'holiday has invalid id "New-Year"',
    ],
    [
      'duplicate holiday',
      (p) => (at(holidays(p), 1).id = 'new-years-day'),
      'duplicate holiday id new-years-day',
    ],
    [
      'holiday label',
      (p) => delete at(holidays(p), 0).label,
      'holiday new-years-day missing label',
    ],
    [
      'holiday rule',
      (p) => (at(holidays(p), 0).rule = 'Jan 1'),
      'holiday new-years-day has no rule object',
    ],
    [
      'month',
      (p) => (at(holidays(p), 0).rule = { month: 13, day: 1 }),
      'holiday new-years-day rule has invalid month',
    ],
    [
      'day',
      (p) => (at(holidays(p), 0).rule = { month: 1, day: 32 }),
      'holiday new-years-day rule has invalid day',
    ],
    [
      'weekday',
      (p) => (at(holidays(p), 1).rule = { month: 1, weekday: 'mon', ordinal: 3 }),
      'holiday mlk-day rule has invalid weekday',
    ],
    [
      'ordinal',
      (p) => (at(holidays(p), 1).rule = { month: 1, weekday: 'monday', ordinal: 5 }),
      'holiday mlk-day rule has invalid ordinal',
    ],
    [
      'afterFirst',
      (p) =>
        (at(holidays(p), 1).rule = {
          month: 11,
          weekday: 'tuesday',
          ordinal: 1,
          afterFirst: 'sunday',
        }),
      'holiday mlk-day rule has invalid afterFirst',
    ],
    [
      'defaultObserved',
      (p) => (at(holidays(p), 0).defaultObserved = 'yes'),
      'holiday new-years-day defaultObserved must be boolean',
    ],
    [
      'tenantToggleable',
      (p) => (at(holidays(p), 0).tenantToggleable = 1),
      'holiday new-years-day tenantToggleable must be boolean',
    ],
    [
      'holiday notes',
      (p) => (at(holidays(p), 0).notes = []),
      'holiday new-years-day notes must be a string',
    ],
    ['calendar citation', (p) => (calendar(p).citation = 24), 'calendar.citation must be a string'],
    ['exemptions', (p) => (p.exemptions = []), 'exemptions must be a non-empty array'],
    [
      'exemption entry',
      (p) => exemptions(p).push('x' as unknown as Record<string, unknown>),
      'exemption entry is not an object',
    ],
    ['exemption id', (p) => (at(exemptions(p), 0).id = ''), 'exemption has invalid id ""'],
    [
      'duplicate exemption',
      (p) => (at(exemptions(p), 1).id = '87-2-a-statutory'),
      'duplicate exemption id 87-2-a-statutory',
    ],
    [
      'exemption fields',
      (p) => delete at(exemptions(p), 0).paragraphRef,
      'exemption 87-2-a-statutory requires label + citation + paragraphRef',
    ],
    [
      'exemption notes',
      (p) => (at(exemptions(p), 0).notes = 3),
      'exemption 87-2-a-statutory notes must be a string',
    ],
    ['letterTemplatePack', (p) => (p.letterTemplatePack = ''), 'missing letterTemplatePack'],
    ['changelog', (p) => (p.changelog = {}), 'changelog must be an array'],
    [
      'changelog entry',
      (p) => (p.changelog as unknown[]).push(1),
      'changelog entry is not an object',
    ],
    [
      'changelog fields',
      (p) => (p.changelog as unknown[]).push({ version: '0.2.0', date: '2026-1-1', summary: 'x' }),
      'changelog entry requires version + YYYY-MM-DD date + summary',
    ],
    [
      'own version',
      (p) => (p.version = '0.2.0'),
      "changelog has no entry for the pack's own version 0.2.0",
    ],
  ];

  it.each(cases)('%s', (_name, change, problem) => {
    const pack = altered(change);
    const expected = problem.startsWith('statute pack ')
      ? problem
      : `statute pack ${String(pack.id)}: ${problem}`;
    let caught: unknown;
    try {
      validateStatutePack(pack);
    } catch (error) {
      caught = error;
    }
    expect(caught).toBeInstanceOf(PackValidationError);
    expect((caught as PackValidationError).message).toBe(expected);
    expect(checkBuiltInStatutePack(pack)).toContain(expected);
  });

  it('lists every problem of a pack with several', () => {
    const pack = altered((p) => {
      p.jurisdiction = '';
      p.letterTemplatePack = undefined;
    });
    expect(checkBuiltInStatutePack(pack)).toEqual([
      'statute pack ny-foil: missing jurisdiction',
      'statute pack ny-foil: missing letterTemplatePack',
    ]);
  });

  it('reports the light check failure too', () => {
    const pack = altered((p) => (at(deadlines(p), 0).unit = 'weeks'));
    expect(checkBuiltInStatutePack(pack)).toEqual([
      'pack ny-foil rule R-202: unknown deadline unit weeks',
      'statute pack ny-foil: deadline R-202 has unknown unit weeks',
    ]);
  });

  it('writes values JSON cannot show as undefined', () => {
    expect(jsonText(undefined)).toBe('undefined');
  });
});
