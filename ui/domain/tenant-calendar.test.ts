import { describe, expect, it, vi } from 'vitest';
import { parseTimeOfDay, tenantCalendar, tenantTimeZone } from './tenant-calendar';

describe('parseTimeOfDay', () => {
  it.each([
    ['09:00', 540],
    ['9:30', 570],
    [' 17:00 ', 1020],
    ['00:00', 0],
    ['23:59', 1439],
    ['24:00', undefined],
    ['12:60', undefined],
    ['9', undefined],
    ['123:00', undefined],
    ['9:5', undefined],
    [null, undefined],
  ])('%s → %s', (text, expected) => {
    expect(parseTimeOfDay(text)).toBe(expected);
  });
});

describe('tenantCalendar', () => {
  it('defaults without a tenant', () => {
    const calendar = tenantCalendar();
    expect(calendar.businessHours).toEqual({ openMinutes: 540, closeMinutes: 1020 });
    expect(calendar.holidayToggles).toBeUndefined();
    expect(calendar.closureDays).toBeUndefined();
    expect(calendar.pack.holidays).toHaveLength(14);
    expect(Object.isFrozen(calendar)).toBe(true);
  });

  it.each([
    ['08:30', '16:30', { openMinutes: 510, closeMinutes: 990 }],
    ['17:00', '09:00', { openMinutes: 540, closeMinutes: 1020 }],
    ['09:00', '09:00', { openMinutes: 540, closeMinutes: 1020 }],
    ['08:00', null, { openMinutes: 540, closeMinutes: 1020 }],
    ['8am', '16:00', { openMinutes: 540, closeMinutes: 1020 }],
  ])('business hours %s–%s', (open, close, expected) => {
    expect(
      tenantCalendar({ businessHoursOpen: open, businessHoursClose: close }).businessHours,
    ).toEqual(expected);
  });

  it.each([
    [
      'record',
      { 'flag-day': true, 'columbus-day': false },
      { 'flag-day': true, 'columbus-day': false },
    ],
    ['JSON text', '{"flag-day":true}', { 'flag-day': true }],
    ['non-boolean values dropped', { 'flag-day': 'yes', juneteenth: false }, { juneteenth: false }],
    ['unparsable text', '{flag', undefined],
    ['a list', ['flag-day'], undefined],
  ])('holiday toggles from a %s', (_name, stored, expected) => {
    expect(tenantCalendar({ holidayTogglesJson: stored }).holidayToggles).toEqual(expected);
  });

  it('drops empty closure days', () => {
    expect(tenantCalendar({ closureDays: ['2026-12-31', '', null, ' '] }).closureDays).toEqual([
      '2026-12-31',
    ]);
  });
});

describe('tenantTimeZone', () => {
  it.each([
    [{ id: 't1', timezone: 'America/Chicago' }, 'America/Chicago'],
    [{ id: 't1', timezone: '' }, 'America/New_York'],
    [{ id: 't1', timezone: null }, 'America/New_York'],
    [null, 'America/New_York'],
  ])('%j → %s without a warning', (tenant, expected) => {
    const warn = vi.fn();
    expect(tenantTimeZone(tenant, warn)).toBe(expected);
    expect(warn).not.toHaveBeenCalled();
  });

  it('falls back with a warning naming the tenant for an unknown zone', () => {
    const warn = vi.fn();
    expect(tenantTimeZone({ id: 't9', timezone: 'Mars/Olympus' }, warn)).toBe('America/New_York');
    expect(warn).toHaveBeenCalledWith(
      '[timezone] tenant t9 has an invalid stored timezone "Mars/Olympus"; falling back to America/New_York',
    );
  });

  it('writes "?" for a tenant without an id', () => {
    const warn = vi.fn();
    tenantTimeZone({ timezone: 'Nowhere' }, warn);
    expect(warn).toHaveBeenCalledWith(
      '[timezone] tenant ? has an invalid stored timezone "Nowhere"; falling back to America/New_York',
    );
  });
});
