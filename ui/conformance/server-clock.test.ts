// The backend computes every deadline itself and refuses a client's other answer. What the
// interface really sends (the intake's starting clock, and each legal action written with the
// domain's clock write) must be accepted exactly: every shared clock vector on the agency's
// calendar is replayed through the real client, one event at a time, as the request page does.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { builtInPack } from '../domain/built-in-pack';
import { computeClock } from '../domain/clock';
import {
  clockDateFields,
  recordClockEventWrite,
  type ClockedRequest,
} from '../domain/clock-record';
import type { ClockArrival, ClockEvent } from '../domain/clock-types';
import {
  tenantCalendar,
  tenantTimeZone,
  type TenantCalendarFields,
} from '../domain/tenant-calendar';
import { readVectors } from '../domain/test-vectors';
import { localToInstant } from '../domain/time-zone';
import { makeDate } from '../domain/calendar-date';
import type { BusinessCalendar } from '../domain/business-calendar';
import { configure, dataClient, signInAs, type DataClient, type Row } from './client';
import { startSeededBackend, type SeededBackend } from './harness';

interface ClockVector {
  name: string;
  calendar?: unknown;
  calendarRules?: unknown;
  arrival?: ClockArrival;
  events: ClockEvent[];
}

let backend: SeededBackend;
let client: DataClient;
let calendar: BusinessCalendar;
let zone: string;

beforeAll(async () => {
  backend = await startSeededBackend();
  configure(backend.outputs);
  await signInAs('rao@millbrook.example', backend.password);
  client = dataClient();
  const tenants = await client.models.Tenant.list({ limit: 5 });
  expect(tenants.errors ?? []).toEqual([]);
  const tenant = tenants.data[0] as TenantCalendarFields;
  calendar = tenantCalendar(tenant);
  zone = tenantTimeZone(tenant);
});

afterAll(async () => {
  await backend?.stop();
});

/** Takes a request in with the starting clock the intake screen computes and sends. */
async function submitLikeIntake(arrival: ClockArrival): Promise<Row> {
  const arrivalAt = localToInstant(arrival.date, arrival.minutes, zone);
  const clock = computeClock(builtInPack(), calendar, arrival, []);
  const dates = Object.fromEntries(
    Object.entries(clockDateFields(clock)).filter(([, v]) => v !== null),
  );
  const answer = await client.mutations.submitRequest({
    requesterName: 'Clock conformance',
    status: 'intake',
    channel: 'email',
    arrivalAt,
    clockStateJson: JSON.stringify(clock),
    clockEventsJson: '[]',
    ...dates,
  });
  expect(answer.errors ?? []).toEqual([]);
  return answer.data as Row;
}

/** The stored request's fields (the client's lazy loaders for related lists left out). */
async function load(id: string): Promise<Row> {
  const answer = await client.models.Request.get({ id });
  expect(answer.errors ?? []).toEqual([]);
  return JSON.parse(JSON.stringify(answer.data)) as Row;
}

describe('the backend accepts what the interface computes', () => {
  it('for every shared clock vector on the agency calendar, event by event', async () => {
    const { cases } = readVectors<{ cases: ClockVector[] }>('clock/cases.json');
    const usable = cases.filter((c) => c.arrival && !c.calendar && !c.calendarRules);
    expect(usable.length).toBeGreaterThan(10);
    for (const vector of usable) {
      const created = await submitLikeIntake(vector.arrival as ClockArrival);
      let request = await load(created.id);
      for (const event of vector.events) {
        const write = recordClockEventWrite(request as ClockedRequest, event, calendar, zone);
        const answer = await client.mutations.recordClockEvent({ requestId: request.id, ...write });
        expect(answer.errors ?? [], `${vector.name}: ${event.type}`).toEqual([]);
        request = await load(request.id);
        expect(JSON.parse(request.clockStateJson as string), vector.name).toEqual(
          JSON.parse(write.clockStateJson),
        );
        expect(request.initialResponseDue ?? null).toBe(write.initialResponseDue);
        expect(request.substantiveResponseDue ?? null).toBe(write.substantiveResponseDue);
      }
    }
  });

  it('for a legal action on a seeded request', async () => {
    const listed = await client.models.Request.list({ limit: 500 });
    const open = (listed.data as Row[]).find((r) => r.status === 'routed');
    expect(open).toBeDefined();
    const request = open as Row;
    const write = recordClockEventWrite(
      request as ClockedRequest,
      { type: 'grant', date: '2026-12-01' },
      calendar,
      zone,
    );
    const answer = await client.mutations.recordClockEvent({ requestId: request.id, ...write });
    expect(answer.errors ?? []).toEqual([]);
  });
});

describe('the backend refuses a forged clock', () => {
  it('and keeps the request as it was', async () => {
    const created = await submitLikeIntake({ date: makeDate(2026, 11, 25), minutes: 990 });
    const before = await load(created.id);
    const write = recordClockEventWrite(
      before as ClockedRequest,
      { type: 'acknowledgment', date: '2026-12-01', approximateDate: '2026-12-15' },
      calendar,
      zone,
    );
    const state = JSON.parse(write.clockStateJson) as Record<string, { date: string }>;
    const forgeries: [string, Record<string, unknown>][] = [
      ['final due date', { ...write, substantiveResponseDue: '2027-06-30' }],
      [
        'state',
        {
          ...write,
          clockStateJson: JSON.stringify({
            ...state,
            substantiveResponseDue: { date: '2027-06-30', rules: ['R-303'] },
          }),
        },
      ],
      ['events', { ...write, eventsJson: '[]' }],
    ];
    for (const [name, forged] of forgeries) {
      const answer = await client.mutations.recordClockEvent({ requestId: before.id, ...forged });
      expect(answer.errors?.[0]?.message, name).toContain(
        'does not match the deadlines computed by the server',
      );
    }
    const forgedIntake = await client.mutations.submitRequest({
      requesterName: 'Forged',
      initialResponseDue: '2030-01-01',
      arrivalAt: before.arrivalAt,
    });
    expect(forgedIntake.errors?.[0]?.message).toContain(
      'does not match the deadlines computed by the server',
    );
    expect(await load(created.id)).toEqual(before);
  });
});
