import { describe, expect, it } from 'vitest';
import { readClockEvents, readClockState } from './clock-types';
import { recordClockEventWrite } from './clock-record';
import { tenantCalendar } from './tenant-calendar';

const calendar = tenantCalendar();
const zone = 'America/New_York';

describe('recordClockEventWrite', () => {
  // 2026-11-25 16:30 in New York is 21:30 UTC.
  const request = {
    arrivalAt: '2026-11-25T21:30:00.000Z',
    clockEventsJson:
      '[{"type":"acknowledgment","date":"2026-12-01","approximateDate":"2026-12-30"},{"type":"courtesy-call","date":"2026-12-01","note":"kept"}]',
    clockVersion: 4,
  };

  it('appends the event, keeps unknown stored events, and recomputes from the arrival in the agency zone', () => {
    const write = recordClockEventWrite(
      request,
      { type: 'denial', date: '2026-12-04' },
      calendar,
      zone,
    );
    expect(write.expectedVersion).toBe(4);
    expect(readClockEvents(write.eventsJson).map((e) => e.type)).toEqual([
      'acknowledgment',
      'courtesy-call',
      'denial',
    ]);
    expect(readClockEvents(write.eventsJson)[1]).toEqual({
      type: 'courtesy-call',
      date: '2026-12-01',
      note: 'kept',
    });
    expect(write).toMatchObject({
      deemedReceiptDate: '2026-11-25',
      initialResponseDue: '2026-12-03',
      substantiveResponseDue: '2026-12-30',
      appealWindowEnds: '2027-01-03',
    });
    expect(readClockState(write.clockStateJson)?.clockState).toBe('running');
    expect(write).not.toHaveProperty('status');
  });

  it('marks a withdrawal and sends null for dates that are not computed', () => {
    const write = recordClockEventWrite(
      { clockEventsJson: null },
      { type: 'withdrawal', date: '2026-12-02' },
      calendar,
      zone,
    );
    expect(write).toMatchObject({
      expectedVersion: 0,
      status: 'withdrawn',
      deemedReceiptDate: null,
      initialResponseDue: null,
      substantiveResponseDue: null,
      appealWindowEnds: null,
    });
  });

  it('reads the arrival late in the evening as that local day', () => {
    const write = recordClockEventWrite(
      { arrivalAt: '2026-11-26T03:30:00Z' },
      { type: 'grant', date: '2026-12-01' },
      calendar,
      zone,
    );
    // 22:30 on Wednesday 11-25 local: after hours, received Friday 11-27.
    expect(write.deemedReceiptDate).toBe('2026-11-27');
  });
});

describe('readClockEvents / readClockState', () => {
  it.each([
    ['not json', []],
    ['{"type":"grant"}', []],
    [
      [{ type: 'grant', date: '2026-12-01' }, 'x', { type: 5, date: '2026-12-01' }],
      [{ type: 'grant', date: '2026-12-01' }],
    ],
  ])('%j', (stored, expected) => {
    expect(readClockEvents(stored)).toEqual(expected);
  });

  it('treats a stored state without clockState as absent', () => {
    expect(readClockState('{"releaseHeld":true}')).toBeUndefined();
    expect(readClockState({ clockState: 'running' })).toEqual({ clockState: 'running' });
  });
});
