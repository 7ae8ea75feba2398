// The demo agency's requests carry clock states the desk would have written: recomputing each one
// with the interface's own clock (arrival converted in the agency's zone) gives the stored state
// and the stored due-date fields exactly.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { builtInPack } from '../domain/built-in-pack';
import { computeClock } from '../domain/clock';
import { clockDateFields, arrivalOf } from '../domain/clock-record';
import { readClockEvents } from '../domain/clock-types';
import { isBusinessDay } from '../domain/business-calendar';
import {
  tenantCalendar,
  tenantTimeZone,
  type TenantCalendarFields,
} from '../domain/tenant-calendar';
import type { CalendarDate } from '../domain/calendar-date';
import { configure, dataClient, signInAs, type Row } from './client';
import { startSeededBackend, type SeededBackend } from './harness';

let backend: SeededBackend;
let requests: Row[];
let tenant: Row;

beforeAll(async () => {
  backend = await startSeededBackend();
  configure(backend.outputs);
  await signInAs('rao@millbrook.example', backend.password);
  const client = dataClient();
  const listed = await client.models.Request.list({ limit: 500 });
  expect(listed.errors ?? []).toEqual([]);
  requests = listed.data;
  const tenants = await client.models.Tenant.list({ limit: 5 });
  expect(tenants.errors ?? []).toEqual([]);
  tenant = tenants.data[0];
});

afterAll(async () => {
  await backend?.stop();
});

describe('seeded clock states', () => {
  it('match a fresh computation for every request', () => {
    expect(requests.length).toBeGreaterThan(20);
    const calendar = tenantCalendar(tenant as TenantCalendarFields);
    const zone = tenantTimeZone(tenant as TenantCalendarFields);
    for (const request of requests) {
      const arrival = arrivalOf({ arrivalAt: request.arrivalAt as string }, zone);
      const events = readClockEvents(request.clockEventsJson);
      const expected = computeClock(builtInPack(), calendar, arrival, events);
      const stored: unknown = JSON.parse(request.clockStateJson as string);
      expect(stored, String(request.displayId)).toEqual(expected);
      const fields = clockDateFields(expected);
      expect(request.deemedReceiptDate ?? null).toBe(fields.deemedReceiptDate);
      expect(request.initialResponseDue ?? null).toBe(fields.initialResponseDue);
      expect(request.substantiveResponseDue ?? null).toBe(fields.substantiveResponseDue);
      expect(request.appealWindowEnds ?? null).toBe(fields.appealWindowEnds);
      expect(request.clockVersion).toBe(events.length);
    }
  });

  it('cover arrivals after hours and every kind of running clock the dashboard shows', () => {
    const calendar = tenantCalendar(tenant as TenantCalendarFields);
    const states = requests.map(
      (r) => JSON.parse(r.clockStateJson as string) as ReturnType<typeof computeClock>,
    );
    expect(states.some((s) => s.deemedReceipt?.shifted === true)).toBe(true);
    expect(states.some((s) => s.clockState === 'satisfied')).toBe(true);
    expect(states.some((s) => s.clockState === 'terminal-withdrawn')).toBe(true);
    expect(states.some((s) => s.substantiveResponseDue !== undefined)).toBe(true);
    for (const s of states) {
      if (s.initialResponseDue)
        expect(isBusinessDay(calendar, s.initialResponseDue.date as CalendarDate)).toBe(true);
    }
  });
});
