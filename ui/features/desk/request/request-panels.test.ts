import { describe, expect, it } from 'vitest';
import { calendarDate } from '../../../domain/calendar-date';
import type { ClockState } from '../../../domain/clock-types';
import { letterTemplate } from '../../../domain/letter-templates';
import { tenantCalendar } from '../../../domain/tenant-calendar';
import {
  appealLine,
  appealReceivedEvent,
  looksAppealable,
  newAppealRecord,
  recordAppealButton,
} from './appeal-record';
import { sendReadiness, sentOutcome } from './letter-send';
import { deadlinePanel, legalHoldBanner, sectionLinks } from './request-summary';
import {
  advanceOffer,
  branchDetail,
  branchLight,
  branchProgress,
  sortBranches,
} from './work-orders-panel';

const calendar = tenantCalendar();
const today = calendarDate('2026-03-10');

describe('departments panel', () => {
  const returned = { id: 'a', status: 'returned', internalDue: '2026-03-01' };
  const open = { id: 'b', status: 'in_progress', internalDue: '2026-03-09' };

  it.each([
    [[], 'Branches: 0 of 0 complete'],
    [[returned, open], 'Branches: 1 of 2 complete'],
    [
      [returned, { ...returned, id: 'c' }],
      'Branches: 2 of 2 complete — every department has returned its records.',
    ],
  ])('progress %#', (orders, text) => {
    expect(branchProgress(orders)).toBe(text);
  });

  it.each([
    ['routed', [returned], ['rao'], { kind: 'button' }],
    ['routed', [returned], ['intake-clerk', 'reviewer'], { kind: 'button' }],
    [
      'routed',
      [returned],
      ['tenant-admin'],
      {
        kind: 'note',
        text: 'All departments are in. The records officer can advance this request to assembling (review & redaction).',
      },
    ],
    ['routed', [returned, open], ['rao'], { kind: 'none' }],
    ['routed', [], ['rao'], { kind: 'none' }],
    ['assembling', [returned], ['rao'], { kind: 'none' }],
  ])('advance offer when %s %#', (status, orders, roles, offer) => {
    expect(advanceOffer(status, orders, roles)).toEqual(offer);
  });

  it('lights finished branches neutral and open ones by their chase date', () => {
    expect(branchLight(returned, calendar, today)).toBe('neutral');
    expect(
      branchLight(
        { id: 'x', status: 'expired_rerouted', internalDue: '2026-03-01' },
        calendar,
        today,
      ),
    ).toBe('neutral');
    expect(branchLight(open, calendar, today)).toBe('over');
  });

  it('reports the search, else the records statement, else the bounce reason', () => {
    expect(
      branchDetail({
        id: 'x',
        whereSearchedAttestation: 'file room',
        recordsProvidedAttestation: 'yes',
      }),
    ).toBe('searched: file room');
    expect(branchDetail({ id: 'x', recordsProvidedAttestation: 'J. Doe' })).toBe(
      'all records provided: J. Doe',
    );
    expect(branchDetail({ id: 'x', bounceReason: 'wrong department' })).toBe('wrong department');
    expect(branchDetail({ id: 'x' })).toBe('');
  });

  it('sorts by chase date with undated branches last', () => {
    const sorted = sortBranches([
      { internalDue: null },
      { internalDue: '2026-03-20' },
      { internalDue: '2026-03-05' },
    ]);
    expect(sorted.map((o) => o.internalDue)).toEqual(['2026-03-05', '2026-03-20', null]);
  });
});

describe('deadline panel', () => {
  const clock = (over: Partial<ClockState>): ClockState => ({
    clockState: 'running',
    releaseHeld: false,
    newClockFromResubmission: false,
    ...over,
  });

  it.each([
    [undefined, null, 'No deadline set', 'First reply due', 'neutral', 'ok'],
    [
      clock({ initialResponseDue: { date: calendarDate('2026-03-09'), rules: [] } }),
      '2026-03-09',
      '2026-03-09',
      'First reply due',
      'over',
      'over',
    ],
    [
      clock({
        initialResponseDue: { date: calendarDate('2026-03-09'), rules: [] },
        substantiveResponseDue: { date: calendarDate('2026-03-11'), rules: [] },
      }),
      '2026-03-11',
      '2026-03-11',
      'Final response due',
      'warn',
      'warn',
    ],
    [
      clock({
        clockState: 'satisfied',
        initialResponseDue: { date: calendarDate('2026-03-09'), rules: [] },
      }),
      '2026-03-09',
      '2026-03-09',
      'First reply due',
      'neutral',
      'ok',
    ],
  ])('panel %#', (c, due, big, caption, light, tone) => {
    expect(deadlinePanel(c, calendar, today)).toEqual({ due, bigValue: big, caption, light, tone });
  });
});

describe('legal hold banner', () => {
  it.each([
    [false, ['reviewer'], null],
    [false, ['rao'], 'Place legal hold'],
    [true, ['rao'], 'Lift hold'],
    [true, ['reviewer'], 'shown without a button'],
  ])('hold %s for %o', (onHold, roles, expected) => {
    const banner = legalHoldBanner(onHold, 'REQ-2026-0101', roles);
    if (expected === null) expect(banner).toBeNull();
    else if (expected === 'shown without a button') expect(banner?.button).toBeNull();
    else expect(banner?.button).toBe(expected);
  });

  it('asks before changing the hold', () => {
    expect(legalHoldBanner(false, 'REQ-2026-0101', ['rao'])?.confirmation).toBe(
      "Place a legal hold on REQ-2026-0101? Files for this request won't be deleted while the hold is on. This is recorded in the activity history.",
    );
    expect(legalHoldBanner(true, 'REQ-2026-0101', ['rao'])?.confirmation).toBe(
      'Lift the legal hold from REQ-2026-0101? Files will follow your normal retention schedule again. This is recorded in the activity history.',
    );
  });

  it('hides the departments link without work orders', () => {
    expect(sectionLinks(true).map((l) => l.id)).toContain('rd-tree');
    expect(sectionLinks(false).map((l) => l.id)).not.toContain('rd-tree');
    expect(sectionLinks(false)).toHaveLength(9);
  });
});

describe('appeals', () => {
  it.each([
    [[], undefined, false],
    [[{ type: 'acknowledgment', date: '2026-03-01' }], undefined, false],
    [[{ type: 'denial', date: '2026-03-01' }], undefined, true],
    [[{ type: 'grant', date: '2026-03-01' }], undefined, true],
    [
      [],
      {
        clockState: 'running',
        releaseHeld: false,
        newClockFromResubmission: false,
        constructiveDenial: { occurs: true, date: calendarDate('2026-03-02'), rule: 'R-x' },
      },
      true,
    ],
  ] as const)('appealable %#', (events, clock, appealable) => {
    expect(looksAppealable(events, clock as ClockState | undefined)).toBe(appealable);
  });

  it('adds one clock event per receipt date', () => {
    const events = [{ type: 'appeal-received', date: '2026-03-10' }];
    expect(appealReceivedEvent(events, '2026-03-10')).toBeUndefined();
    expect(appealReceivedEvent(events, '2026-03-11')).toEqual({
      type: 'appeal-received',
      date: '2026-03-11',
    });
  });

  it('creates the appeal with trimmed optional texts', () => {
    expect(
      newAppealRecord('t1', 'r1', {
        receivedAt: '2026-03-10',
        contested: 'fees',
        appellant: ' ',
        basisText: ' too much ',
      }),
    ).toEqual({
      tenantId: 't1',
      requestId: 'r1',
      contested: 'fees',
      receivedAt: '2026-03-10',
      status: 'received',
      basisText: 'too much',
    });
  });

  it('lists appeals and names the button', () => {
    expect(
      appealLine(2, {
        receivedAt: '2026-03-10',
        contested: 'adequacy_of_search',
        status: 'remanded',
      }),
    ).toBe(
      'Appeal 2: received 2026-03-10, contests Adequacy of search — Sent back for another look',
    );
    expect(recordAppealButton(0)).toBe('Record appeal received…');
    expect(recordAppealButton(1)).toBe('Record another appeal received…');
  });
});

describe('letters', () => {
  const ack = letterTemplate('acknowledgment');
  if (!ack) throw new Error('acknowledgment template expected');
  const values = Object.fromEntries(
    [
      'requester_name',
      'received_date',
      'request_id',
      'request_summary',
      'approximate_date',
      'rao_name',
    ].map((f) => [f, 'x']),
  );

  it.each([
    [
      '',
      { templateKind: 'acknowledgment', subject: 'Ack', values, exemptionRefs: [] },
      "Add the recipient's email address.",
    ],
    [
      'a@b.org',
      { templateKind: 'acknowledgment', subject: ' ', values, exemptionRefs: [] },
      'Add a subject for the letter.',
    ],
    [
      'a@b.org',
      {
        templateKind: 'acknowledgment',
        subject: 'Ack',
        values: { ...values, rao_name: '' },
        exemptionRefs: [],
      },
      'Fill in: {{rao_name}}',
    ],
    [
      'a@b.org',
      { templateKind: 'denial', subject: 'No', values: {}, exemptionRefs: [] },
      'Fill in: {{requester_name}}, {{request_id}}, {{received_date}}, {{appeals_officer_name}}, {{appeals_officer_address}}, {{rao_name}}',
    ],
  ])('not ready %#', (recipient, composition, message) => {
    expect(sendReadiness(composition, recipient)).toEqual({ ready: false, message });
  });

  it('is ready with a recipient and a complete composition', () => {
    expect(
      sendReadiness(
        { templateKind: 'acknowledgment', subject: 'Ack', values, exemptionRefs: [] },
        ' a@b.org ',
      ),
    ).toEqual({ ready: true });
  });

  it('reports delivery, or a stored-but-undelivered letter', () => {
    expect(sentOutcome(' a@b.org ', { state: 'sent' })).toEqual({
      tone: 'ok',
      title: 'Letter sent',
      body: 'The letter was sent to a@b.org and recorded on this request.',
    });
    expect(sentOutcome('a@b.org', { state: 'failed', detail: 'no mail domain' })).toMatchObject({
      title: 'Letter saved, not yet delivered',
      body: 'The letter and its record were saved, but sending by email is not set up for your agency yet. (no mail domain)',
    });
  });
});
