import { describe, expect, it } from 'vitest';
import {
  inQuietHours,
  isToastSuppressed,
  lightOfEvent,
  minuteOfDayIn,
  parseClockTime,
  toastForEvent,
} from './toast-rules';
import type { DeskEvent } from '../../domain/records';

const base: DeskEvent = {
  type: 'deadline.overdue',
  requestId: null,
  workOrderId: null,
  fileNodeId: null,
  appealId: null,
  deepLink: null,
  payloadJson: null,
};

describe('toastForEvent', () => {
  it('builds title, body with request and default deep link', () => {
    expect(toastForEvent({ ...base, requestId: 'r9' })).toEqual({
      title: 'Deadline overdue',
      body: 'A statutory deadline is OVERDUE (request r9)',
      deepLink: '/requests/r9',
    });
  });

  it.each<[Partial<DeskEvent>, string]>([
    [{ deepLink: '/x', requestId: 'r', appealId: 'a' }, '/x'],
    [{ appealId: 'a1' }, '/appeals/a1'],
    [{}, '/'],
  ])('deep link for %j is %s', (extra, link) => {
    expect(toastForEvent({ ...base, type: 'appeal.received', ...extra })?.deepLink).toBe(link);
  });

  it.each<[unknown, boolean]>([
    [{ toState: 'routed' }, true],
    [JSON.stringify({ to: 'routed' }), true],
    [{ toState: '', to: 'routed' }, true],
    [{ toState: 'in_progress', to: 'routed' }, false],
    [{ to: 'closed' }, false],
    ['not json', false],
    [['routed'], false],
    [null, false],
  ])('work-order transition payload %j raises a toast: %s', (payloadJson, raised) => {
    const toast = toastForEvent({ ...base, type: 'workorder.transitioned', payloadJson });
    expect(toast !== null).toBe(raised);
    if (toast) expect(toast.title).toBe('Work order routed to you');
  });

  it('raises nothing for unknown types, including inherited names', () => {
    expect(toastForEvent({ ...base, type: 'request.created' })).toBeNull();
    expect(toastForEvent({ ...base, type: 'toString' })).toBeNull();
    expect(lightOfEvent('constructor')).toBeNull();
  });

  it('knows the lights', () => {
    expect(['deadline.due', 'internal.overdue', 'file.cleared'].map(lightOfEvent)).toEqual([
      'warn',
      'over',
      null,
    ]);
  });
});

describe('quiet hours', () => {
  it.each([
    ['22:00', 1320],
    ['00:00', 0],
    ['23:59', 1439],
    ['7:00', null],
    ['24:00', null],
    ['12:60', null],
    ['1a:00', null],
    ['12-00', null],
    ['+1:00', null],
  ])('parses %s as %s', (t, v) => expect(parseClockTime(t)).toBe(v));

  // 2024-01-15T04:30Z is 23:30 in New York (UTC−5).
  const at2330NewYork = new Date('2024-01-15T04:30:00Z');

  it.each<[string, string, string, boolean]>([
    ['22:00', '07:00', 'America/New_York', true],
    ['22:00', '03:00', 'UTC', false],
    ['21:00', '21:00', 'America/New_York', false],
    ['7:00', '23:00', 'America/New_York', false],
    ['23:00', '23:45', 'America/New_York', true],
    ['23:30', '23:45', 'America/New_York', true],
    ['23:00', '23:30', 'America/New_York', false],
    ['04:00', '05:00', '', true],
    ['04:00', '05:00', 'Not/AZone', true],
  ])('%s–%s in %s → %s', (start, end, tz, quiet) => {
    expect(
      inQuietHours({ quietHoursStart: start, quietHoursEnd: end, quietHoursTz: tz }, at2330NewYork),
    ).toBe(quiet);
  });

  it('reads the minute of the day in the zone', () => {
    expect(minuteOfDayIn(at2330NewYork, 'America/New_York')).toBe(23 * 60 + 30);
    expect(minuteOfDayIn(new Date('2024-01-15T00:05:00Z'), 'UTC')).toBe(5);
  });
});

describe('isToastSuppressed', () => {
  const quiet = { quietHoursStart: '00:00', quietHoursEnd: '23:59', quietHoursTz: 'UTC' };
  const noon = new Date('2024-01-15T12:00:00Z');

  it('lets due and overdue deadlines through quiet hours, not approaching ones', () => {
    expect(isToastSuppressed('deadline.overdue', quiet, noon)).toBe(false);
    expect(isToastSuppressed('deadline.due', quiet, noon)).toBe(false);
    expect(isToastSuppressed('deadline.approaching', quiet, noon)).toBe(true);
  });

  it('suppresses everything when toasts are off, and nothing with empty preferences', () => {
    expect(
      isToastSuppressed('deadline.overdue', { ...quiet, desktopToastsEnabled: false }, noon),
    ).toBe(true);
    expect(isToastSuppressed('deadline.approaching', {}, noon)).toBe(false);
  });
});

describe('appeal determination alerts', () => {
  const quiet = { quietHoursStart: '00:00', quietHoursEnd: '23:59', quietHoursTz: 'UTC' };
  const noon = new Date('2024-01-15T12:00:00Z');
  it('come through quiet hours when due or overdue, like the request deadlines', () => {
    expect(isToastSuppressed('appeal.due', quiet, noon)).toBe(false);
    expect(isToastSuppressed('appeal.overdue', quiet, noon)).toBe(false);
    expect(isToastSuppressed('appeal.approaching', quiet, noon)).toBe(true);
    expect(isToastSuppressed('appeal.overdue', { desktopToastsEnabled: false }, noon)).toBe(true);
  });
});
