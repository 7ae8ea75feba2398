import { describe, expect, it } from 'vitest';
import { builtInPack } from './built-in-pack';
import { calendarDate, type CalendarDate } from './calendar-date';
import { computeClock } from './clock';
import type { ClockEvent } from './clock-types';
import {
  NO_APPEAL_NOTE,
  NO_RELEASE_NOTE,
  NO_REVIEW_NOTE,
  buildTimeline,
  clusterDots,
  datePosition,
  laneTrackLabel,
  spanPlacement,
  type Lane,
  type TimelineSources,
} from './request-timeline';
import { tenantCalendar } from './tenant-calendar';

const calendar = tenantCalendar();
const zone = 'America/New_York';

function sources(over: Partial<TimelineSources> & { events?: TimelineSources['events'] } = {}) {
  const clockEvents: ClockEvent[] = [{ type: 'acknowledgment', date: '2026-11-04' }];
  const clock = computeClock(
    builtInPack(),
    calendar,
    { date: calendarDate('2026-11-02'), minutes: 600 },
    clockEvents,
  );
  return {
    request: {
      id: 'r1',
      displayId: 'REQ-2026-0042',
      arrivalAt: '2026-11-02T15:00:00.000Z',
      clockStateJson: JSON.stringify(clock),
      clockEventsJson: JSON.stringify(clockEvents),
    },
    workOrders: [],
    events: [],
    appeals: [],
    letters: [],
    departmentNames: new Map([['d1', 'Clerk']]),
    calendar,
    timeZone: zone,
    today: calendarDate('2026-11-20'),
    ...over,
  } satisfies TimelineSources;
}

const lane = (lanes: Lane[], key: string) => lanes.find((l) => l.key === key);

describe('buildTimeline', () => {
  it('gives a bare request its clock lane and the three empty lanes, no letters lane', () => {
    const t = buildTimeline(sources());
    expect(t.lanes.map((l) => [l.key, l.note])).toEqual([
      ['clock', undefined],
      ['review', NO_REVIEW_NOTE],
      ['appeal', NO_APPEAL_NOTE],
      ['release', NO_RELEASE_NOTE],
    ]);
    const clock = lane(t.lanes, 'clock');
    expect(clock?.dots).toEqual([
      { date: '2026-11-02', label: 'Arrived' },
      { date: '2026-11-04', label: 'We acknowledged the request' },
    ]);
    expect(clock?.dueMarkers?.map((m) => m.label)).toEqual(['Initial due']);
    expect(clock?.span).toEqual({ from: '2026-11-02', to: '2026-11-20' });
    expect(t.from).toBe('2026-11-02');
  });

  it('titles chases, lights open work orders and closes finished ones at their last change', () => {
    const t = buildTimeline(
      sources({
        workOrders: [
          {
            id: 'w2',
            deptId: 'd1',
            sequence: 2,
            status: 'assigned',
            internalDue: '2026-12-30',
            createdAt: '2026-11-10T14:00:00Z',
          },
          {
            id: 'w1',
            deptId: 'd7',
            sequence: 1,
            status: 'returned',
            internalDue: '2026-11-06',
            createdAt: '2026-11-03T14:00:00Z',
            updatedAt: '2026-11-09T14:00:00Z',
          },
        ],
      }),
    );
    const [first, second] = t.lanes.filter((l) => l.key.startsWith('wo:'));
    expect(first).toMatchObject({
      title: 'd7',
      light: 'neutral',
      span: { from: '2026-11-03', to: '2026-11-09' },
    });
    expect(first?.dots.map((d) => d.label)).toEqual(['Routed', 'Internal due', 'Returned']);
    expect(second).toMatchObject({ title: 'Clerk (chase 2)', light: 'ok' });
    // An internal due date past the legal one stretches the axis.
    expect(t.to).toBe('2026-12-30');
  });

  it('reads files sent back on appeal as requeued and keeps the first appeal only', () => {
    const t = buildTimeline(
      sources({
        events: [
          { type: 'file.cleared', occurredAt: '2026-11-05T15:00:00Z' },
          { type: 'file.reopened-on-appeal', occurredAt: '2026-11-12T15:00:00Z' },
          { type: 'request.status-moved', occurredAt: '2026-11-12T15:00:00Z' },
        ],
        appeals: [
          { receivedAt: '2026-11-10', determinedAt: '2026-11-18', determinationKind: 'affirmed' },
          { receivedAt: '2026-11-15', determinedAt: null, determinationKind: null },
        ],
      }),
    );
    expect(lane(t.lanes, 'review')?.dots).toEqual([
      { date: '2026-11-05', label: 'File cleared for release' },
      { date: '2026-11-12', label: 'Sent back for another look' },
    ]);
    const appeal = lane(t.lanes, 'appeal');
    expect(appeal?.dots.map((d) => d.label)).toEqual(['Appeal received', 'affirmed']);
    expect(appeal?.light).toBe('neutral');
    expect(appeal?.span).toBeUndefined();
  });

  it('runs a release span to today until the requester downloads it', () => {
    const sent = [
      { type: 'release.assembled', occurredAt: '2026-11-12T15:00:00Z' },
      { type: 'release.sent', occurredAt: '2026-11-13T15:00:00Z' },
    ];
    const open = lane(buildTimeline(sources({ events: sent })).lanes, 'release');
    expect(open?.span).toEqual({ from: '2026-11-12', to: '2026-11-20' });
    const done = lane(
      buildTimeline(
        sources({
          events: [...sent, { type: 'release.downloaded', occurredAt: '2026-11-15T15:00:00Z' }],
        }),
      ).lanes,
      'release',
    );
    expect(done?.span).toEqual({ from: '2026-11-12', to: '2026-11-15' });
  });

  it('labels letters by kind, else subject, else a plain phrase, sorted by date', () => {
    const letters = lane(
      buildTimeline(
        sources({
          letters: [
            { sentAt: '2026-11-09T15:00:00Z', kind: null, subject: '  Your request  ' },
            { sentAt: '2026-11-03T15:00:00Z', kind: 'acknowledgment', subject: 'x' },
            { sentAt: '2026-11-10T15:00:00Z', kind: null, subject: ' ' },
          ],
        }),
      ).lanes,
      'letters',
    );
    expect(letters?.dots.map((d) => d.label)).toEqual([
      'Acknowledgment',
      'Your request',
      'Letter sent',
    ]);
  });

  it('refuses an instant without an explicit offset', () => {
    expect(() =>
      buildTimeline(
        sources({ events: [{ type: 'file.cleared', occurredAt: '2026-11-05T15:00:00' }] }),
      ),
    ).toThrow(/explicit offset/);
  });
});

describe('placing dates and dots', () => {
  const d = (text: string) => text as CalendarDate;

  it('puts every date of a one-day axis at 0 or 100 percent and clamps outside dates', () => {
    expect(datePosition(d('2026-11-20'), d('2026-11-20'), d('2026-11-20'))).toBe(0);
    expect(datePosition(d('2026-11-20'), d('2026-11-20'), d('2026-11-21'))).toBe(100);
    expect(datePosition(d('2026-11-01'), d('2026-11-11'), d('2026-11-06'))).toBe(50);
    expect(datePosition(d('2026-11-01'), d('2026-11-11'), d('2026-10-01'))).toBe(0);
    expect(
      spanPlacement(d('2026-11-01'), d('2026-11-11'), {
        from: d('2026-11-03'),
        to: d('2026-11-03'),
      }),
    ).toEqual({
      left: 20,
      width: 0.5,
    });
  });

  it('makes one cluster of same-day dots and labels it with the count and every label', () => {
    const clusters = clusterDots([
      { date: d('2026-11-05'), label: 'File cleared for release' },
      { date: d('2026-11-04'), label: 'File added' },
      { date: d('2026-11-05'), label: 'File cleared for release' },
      { date: d('2026-11-05'), label: 'File withheld' },
    ]);
    expect(clusters.map((c) => c.label)).toEqual([
      '3 events — 2026-11-05: File cleared for release, File cleared for release, File withheld',
      'File added — 2026-11-04',
    ]);
  });

  it('reads a track as its title, light and dots, or its note', () => {
    expect(
      laneTrackLabel({
        key: 'x',
        title: 'Clerk',
        light: 'over',
        dots: [
          { date: d('2026-11-03'), label: 'Routed' },
          { date: d('2026-11-06'), label: 'Internal due' },
        ],
      }),
    ).toBe('Clerk — Overdue. Routed 2026-11-03; Internal due 2026-11-06');
    expect(
      laneTrackLabel({
        key: 'a',
        title: 'Appeal',
        light: 'neutral',
        dots: [],
        note: 'no appeal on file',
      }),
    ).toBe('Appeal. no appeal on file');
  });
});
