import { describe, expect, it } from 'vitest';
import type { ClockEvent, ClockState } from '../../../domain/clock-types';
import { recordClockEventWrite, type ClockedRequest } from '../../../domain/clock-record';
import { tenantCalendar } from '../../../domain/tenant-calendar';
import type { BusinessCalendar } from '../../../domain/business-calendar';

/** The clock write for a legal action, with the recomputed state read back from it. */
function clockUpdate(
  request: ClockedRequest,
  event: ClockEvent,
  calendar: BusinessCalendar,
  zone: string,
) {
  const input = recordClockEventWrite(request, event, calendar, zone);
  return { input, clock: JSON.parse(input.clockStateJson) as ClockState };
}
import {
  clockEventDetail,
  legalActionHint,
  legalActionRecord,
  newLegalActionForm,
  offeredLegalActions,
  type LegalActionForm,
} from './legal-actions';
import { paymentReceivedStep, sendDemandStep } from './fee-rows';
import { mayAdvanceToAssembling, mayChangeLegalHold, mayDownloadCourtPacket } from './role-gates';

const ALL = ['acknowledgment', 'extension', 'grant', 'denial', 'withdrawal'];
const NO_WITHDRAWAL = ALL.filter((a) => a !== 'withdrawal');

describe('offeredLegalActions', () => {
  it.each([
    ['intake', ['rao'], ALL],
    ['routed', ['tenant-admin'], ALL],
    ['assembling', ['rao', 'reviewer'], ALL],
    // Only records officers and administrators may move a request to withdrawn.
    ['routed', ['intake-clerk'], NO_WITHDRAWAL],
    ['assembling', ['reviewer'], NO_WITHDRAWAL],
    // A responded request can no longer be withdrawn; it can still be recorded against.
    ['responded', ['tenant-admin', 'auditor'], NO_WITHDRAWAL],
    ['closed', ['rao'], []],
    ['withdrawn', ['rao'], []],
    ['deflected', ['rao'], []],
    [null, ['rao'], []],
    ['intake', ['supervisor'], []],
    ['intake', ['auditor', 'supervisor'], []],
    ['intake', [], []],
  ])('status %s, roles %o', (status, roles, offered) => {
    expect(offeredLegalActions(status, roles)).toEqual(offered);
  });
});

describe('role gates', () => {
  it.each([
    [['rao'], true, true, true],
    [['tenant-admin'], true, false, true],
    [['supervisor'], true, false, true],
    [['intake-clerk'], false, true, false],
    [['appeals-officer'], false, false, true],
    [['reviewer', 'dept-responder', 'auditor'], false, false, false],
    [[' rao'], false, false, false],
  ])('%o: hold %s, advance %s, court packet %s', (roles, hold, advance, packet) => {
    expect([
      mayChangeLegalHold(roles),
      mayAdvanceToAssembling(roles),
      mayDownloadCourtPacket(roles),
    ]).toEqual([hold, advance, packet]);
  });
});

describe('legal action form', () => {
  const today = '2026-03-10';
  const form = (
    type: LegalActionForm['type'],
    over: Partial<LegalActionForm> = {},
  ): LegalActionForm => ({ ...newLegalActionForm(type, today), ...over });

  it.each([
    [form('grant'), null],
    [form('grant', { date: '' }), 'Add Event date to save this event.'],
    [form('extension'), 'Add Date certain to save this event.'],
    [form('extension', { date: ' ' }), 'Add Event date and Date certain to save this event.'],
    [form('extension', { dateCertain: '2026-04-01' }), null],
    [form('acknowledgment'), null],
  ])('hint %#', (f, hint) => {
    expect(legalActionHint(f)).toBe(hint);
  });

  it.each([
    [form('acknowledgment'), { ok: true, event: { type: 'acknowledgment', date: today } }],
    [
      form('acknowledgment', { approximateDate: '2026-04-01' }),
      { ok: true, event: { type: 'acknowledgment', date: today, approximateDate: '2026-04-01' } },
    ],
    [
      form('extension', { dateCertain: '2026-04-15', reason: ' volume ' }),
      {
        ok: true,
        event: { type: 'extension', date: today, dateCertain: '2026-04-15', reason: 'volume' },
      },
    ],
    [
      form('extension', { reason: 'volume' }),
      { ok: false, error: 'Extension requires a date certain.' },
    ],
    [form('denial', { reason: '  ' }), { ok: true, event: { type: 'denial', date: today } }],
    [
      form('denial', { reason: '87(2)(b)' }),
      { ok: true, event: { type: 'denial', date: today, reason: '87(2)(b)' } },
    ],
    [form('grant', { reason: 'ignored' }), { ok: true, event: { type: 'grant', date: today } }],
    [
      form('withdrawal'),
      { ok: true, event: { type: 'withdrawal', date: today }, status: 'withdrawn' },
    ],
  ])('record %#', (f, record) => {
    expect(legalActionRecord(f)).toEqual(record);
  });

  it.each([
    [
      { type: 'acknowledgment', date: 'x', approximateDate: '2026-04-01' },
      'estimated date 2026-04-01',
    ],
    [{ type: 'acknowledgment', date: 'x' }, ''],
    [
      { type: 'extension', date: 'x', dateCertain: '2026-04-15', reason: 'volume' },
      'set date 2026-04-15',
    ],
    [{ type: 'denial', date: 'x', reason: 'privacy' }, 'privacy'],
  ])('detail of %o', (event, detail) => {
    expect(clockEventDetail(event as ClockEvent)).toBe(detail);
  });
});

describe('clockUpdate', () => {
  const calendar = tenantCalendar();
  const zone = 'America/New_York';
  // Tue 2026-03-10 10:05 in New York.
  const request = {
    id: 'r1',
    arrivalAt: '2026-03-10T14:05:00.000Z',
    clockEventsJson: '[]',
    clockVersion: 3,
  };

  it('appends the event, recomputes and carries the loaded version', () => {
    const { input, clock } = clockUpdate(
      request,
      { type: 'acknowledgment', date: '2026-03-11', approximateDate: '2026-04-01' },
      calendar,
      zone,
    );
    expect(input.expectedVersion).toBe(3);
    expect(JSON.parse(input.eventsJson)).toEqual([
      { type: 'acknowledgment', date: '2026-03-11', approximateDate: '2026-04-01' },
    ]);
    expect(input.deemedReceiptDate).toBe('2026-03-10');
    expect(input.initialResponseDue).toBe(clock.initialResponseDue?.date);
    expect(input.substantiveResponseDue).toBe(clock.substantiveResponseDue?.date ?? null);
    expect(input).not.toHaveProperty('status');
  });

  it('a later second acknowledgment leaves the dates as they were', () => {
    const first = clockUpdate(
      request,
      { type: 'acknowledgment', date: '2026-03-11', approximateDate: '2026-04-01' },
      calendar,
      zone,
    );
    const second = clockUpdate(
      { ...request, clockEventsJson: first.input.eventsJson },
      { type: 'acknowledgment', date: '2026-03-12', approximateDate: '2026-04-20' },
      calendar,
      zone,
    );
    expect(JSON.parse(second.input.eventsJson)).toHaveLength(2);
    expect(second.clock.substantiveResponseDue).toEqual(first.clock.substantiveResponseDue);
  });

  it('version 0 when absent; withdrawal sends the status', () => {
    const { input } = clockUpdate(
      { ...request, clockVersion: null },
      { type: 'withdrawal', date: '2026-03-12' },
      calendar,
      zone,
    );
    expect(input.expectedVersion).toBe(0);
    expect(input.status).toBe('withdrawn');
  });

  it('a demand holds delivery and a payment after it releases it; a payment without demand records nothing', () => {
    const today = '2026-03-12';
    const demand = sendDemandStep([], today).clockEvent;
    if (!demand) throw new Error('demand event expected');
    const held = clockUpdate(request, demand, calendar, zone);
    expect(held.clock.releaseHeld).toBe(true);
    const payment = paymentReceivedStep(
      JSON.parse(held.input.eventsJson) as ClockEvent[],
      today,
    ).clockEvent;
    if (!payment) throw new Error('payment event expected');
    expect(
      clockUpdate({ ...request, clockEventsJson: held.input.eventsJson }, payment, calendar, zone)
        .clock.releaseHeld,
    ).toBe(false);
    expect(paymentReceivedStep([], today).clockEvent).toBeUndefined();
  });
});
