import { describe, expect, it } from 'vitest';
import {
  changesOf,
  feedStatusOf,
  formOf,
  googleCalendarAddress,
  quietHoursProblem,
  webcalAddress,
  type PrefsForm,
} from './notification-prefs';

const base: PrefsForm = formOf(null, 'America/New_York');

describe('formOf', () => {
  it('reads the defaults and the stored values', () => {
    expect(base).toEqual({
      email: true,
      desktop: true,
      digest: false,
      quietOn: false,
      quietFrom: '',
      quietUntil: '',
      quietZone: 'America/New_York',
    });
    expect(
      formOf(
        {
          emailNotifications: false,
          desktopNotifications: null,
          morningDigest: true,
          quietHoursStart: '21:00',
          quietHoursEnd: '07:00',
          quietHoursTz: 'America/Chicago',
        },
        'UTC',
      ),
    ).toEqual({
      email: false,
      desktop: true,
      digest: true,
      quietOn: true,
      quietFrom: '21:00',
      quietUntil: '07:00',
      quietZone: 'America/Chicago',
    });
  });
});

describe('quietHoursProblem', () => {
  const on = { ...base, quietOn: true, quietFrom: '21:00', quietUntil: '07:00' };
  it.each([
    [{ quietFrom: '21:00', quietUntil: '07:00' }, null],
    [{ quietFrom: '9:00' }, 'Enter both quiet-hours times as a 24-hour HH:MM (for example 21:00).'],
    [
      { quietUntil: '24:00' },
      'Enter both quiet-hours times as a 24-hour HH:MM (for example 21:00).',
    ],
    [{ quietUntil: '21:00' }, "Quiet hours start and end can't be the same time."],
    [{ quietZone: '  ' }, 'Pick a time zone for your quiet hours.'],
  ])('%j → %s', (edit, problem) => {
    expect(quietHoursProblem({ ...on, ...edit })).toBe(problem);
  });
  it('checks nothing while quiet hours are off', () => {
    expect(quietHoursProblem({ ...base, quietFrom: 'x' })).toBeNull();
  });
});

describe('changesOf', () => {
  const stored = {
    emailNotifications: true,
    quietHoursStart: '21:00',
    quietHoursEnd: '07:00',
    quietHoursTz: 'UTC',
  };
  it('sends nothing when nothing changed', () => {
    expect(changesOf(stored, formOf(stored, 'America/New_York'))).toEqual({});
  });
  it('sends empty start, end and zone when quiet hours are turned off', () => {
    const form = { ...formOf(stored, 'UTC'), quietOn: false };
    expect(changesOf(stored, form)).toEqual({
      quietHoursStart: '',
      quietHoursEnd: '',
      quietHoursTz: '',
    });
  });
  it('sends only the switches and times that differ', () => {
    const form = { ...formOf(stored, 'UTC'), digest: true, quietUntil: '06:30' };
    expect(changesOf(stored, form)).toEqual({ morningDigest: true, quietHoursEnd: '06:30' });
  });
});

describe('calendar feed', () => {
  it.each([
    [
      '{"enabled":true,"url":"https://x.test/calendar/feed/abc.ics"}',
      { enabled: true, url: 'https://x.test/calendar/feed/abc.ics' },
    ],
    ['{"enabled":true}', { enabled: true }],
    ['{"enabled":false,"url":"https://x"}', { enabled: false }],
    ['{"enabled":"yes"}', null],
    ['[true]', null],
    ['not json', null],
    ['', null],
    [null, null],
  ])('reads %j', (reply, status) => {
    expect(feedStatusOf(reply)).toEqual(status);
  });
  it('builds the subscribe addresses', () => {
    const url = 'https://town.example/calendar/feed/a-b_c.ics';
    expect(webcalAddress(url)).toBe('webcal://town.example/calendar/feed/a-b_c.ics');
    expect(webcalAddress('http://127.0.0.1:8787/f.ics')).toBe('webcal://127.0.0.1:8787/f.ics');
    expect(googleCalendarAddress(url)).toBe(
      'https://calendar.google.com/calendar/u/0/r?cid=https%3A%2F%2Ftown.example%2Fcalendar%2Ffeed%2Fa-b_c.ics',
    );
  });
});
