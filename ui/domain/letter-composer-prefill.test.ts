import { describe, expect, it } from 'vitest';
import type { ClockEvent } from './clock-types';
import { composeLetter, mergeFields, needsExemptions } from './letter-composer';
import {
  composerValues,
  knownLetterValues,
  unfilledFields,
  type LetterSources,
} from './letter-composer-prefill';
import { LETTER_TYPE_OPTIONS, letterTemplate, type LetterTemplate } from './letter-templates';

const template = (kind: string): LetterTemplate => {
  const t = letterTemplate(kind);
  if (!t) throw new Error(`no template ${kind}`);
  return t;
};

// Events out of order on purpose: the earliest acknowledgment and the latest extension count.
const EVENTS: ClockEvent[] = [
  { type: 'acknowledgment', date: '2026-03-09', approximateDate: '2026-04-30' },
  {
    type: 'extension',
    date: '2026-03-20',
    dateCertain: '2026-04-10',
    reason: 'the records are in off-site storage',
  },
  { type: 'acknowledgment', date: '2026-03-05', approximateDate: '2026-03-26' },
  { type: 'extension', date: '2026-03-12', dateCertain: '2026-04-01', reason: 'an earlier reason' },
];

/** A request with everything the records can hold; 02:30 UTC on 3 March is still 2 March in New York. */
const FULL: LetterSources = {
  request: {
    displayId: 'REQ-2026-0107',
    requesterName: '  Jordan Lee ',
    sourceText: 'Copies of the 2025 paving contract.\n',
    arrivalAt: '2026-03-03T02:30:00.000Z',
  },
  zone: 'America/New_York',
  officerName: 'Rosa Ortega',
  clockEvents: EVENTS,
  appeals: [
    {
      receivedAt: '2026-05-01',
      determinationKind: 'affirmed',
      determinationReason: 'The records are exempt.',
    },
    { receivedAt: '2026-04-20', determinationKind: 'reversed', determinationReason: 'Released.' },
  ],
  fees: [
    { status: 'paid', amount: '$2.00', basis: 'Postage' },
    { status: 'demanded', amount: '$4.50', basis: 'Paper copies' },
  ],
  searches: [
    { department: 'Police', whereSearched: 'Records room and the dispatch system' },
    { department: 'Public Works', whereSearched: null },
  ],
};

const EXPECTED_KNOWN = {
  requester_name: 'Jordan Lee',
  request_id: 'REQ-2026-0107',
  received_date: '2026-03-02',
  request_summary: 'Copies of the 2025 paving contract.',
  record_description: 'Copies of the 2025 paving contract.',
  approximate_date: '2026-03-26',
  extension_reason: 'the records are in off-site storage',
  revised_date: '2026-04-10',
  rao_name: 'Rosa Ortega',
  fee_amount: '$4.50',
  fee_basis: 'Paper copies',
  search_description: 'Police: Records room and the dispatch system',
  appeal_received_date: '2026-05-01',
  appeal_determination: 'Denial kept',
  appeal_reasoning: 'The records are exempt.',
};

describe('knownLetterValues', () => {
  it('reads every value the request, its actions, appeals, fees and searches hold', () => {
    expect(knownLetterValues(FULL)).toEqual(EXPECTED_KNOWN);
  });

  it('leaves out whatever the records do not hold', () => {
    const bare: LetterSources = {
      request: { displayId: 'REQ-2026-0108', requesterName: ' ', sourceText: null },
      zone: 'America/New_York',
      officerName: null,
      clockEvents: [
        { type: 'acknowledgment', date: '2026-03-05' },
        { type: 'extension', date: '2026-03-06' },
      ],
      appeals: [{ receivedAt: '2026-05-01' }],
      fees: [],
      searches: [{ department: 'Police', whereSearched: '  ' }],
    };
    expect(knownLetterValues(bare)).toEqual({
      request_id: 'REQ-2026-0108',
      appeal_received_date: '2026-05-01',
    });
  });

  it.each([
    ['two fees owed: the letter cannot tell which', ['pending', 'demanded'], undefined],
    ['one owed among settled ones', ['paid', 'pending', 'waived'], '$1.00'],
    ['none owed', ['paid', 'waived'], undefined],
  ])('names a fee only when exactly one is owed (%s)', (_case, statuses, amount) => {
    const fees = statuses.map((status, i) => ({
      status,
      amount: status === 'pending' ? '$1.00' : `$9.0${i}`,
      basis: 'Paper copies',
    }));
    expect(knownLetterValues({ ...FULL, fees }).fee_amount).toBe(amount);
  });

  it.each([
    ['2026-07-01T03:59:00Z', 'America/New_York', '2026-06-30'],
    ['2026-07-01T04:00:00Z', 'America/New_York', '2026-07-01'],
    ['2026-07-01T03:59:00Z', 'UTC', '2026-07-01'],
    ['not a time', 'America/New_York', undefined],
  ])('dates an arrival at %s in %s as %s', (arrivalAt, zone, date) => {
    expect(
      knownLetterValues({ ...FULL, zone, request: { ...FULL.request, arrivalAt } }).received_date,
    ).toBe(date);
  });
});

// For each letter type, what a fully recorded request still leaves to the user.
const STILL_NEEDED: Record<string, string[]> = {
  acknowledgment: [],
  extension: [],
  grant: ['delivery_method', 'fee_statement'],
  'partial-grant': ['delivery_method', 'appeals_officer_name', 'appeals_officer_address'],
  denial: ['appeals_officer_name', 'appeals_officer_address'],
  'no-records-retained': [
    'retention_period',
    'retention_basis',
    'date_window',
    'appeals_officer_name',
    'appeals_officer_address',
  ],
  'no-records-found': ['appeals_officer_name', 'appeals_officer_address'],
  'fee-estimate': ['payment_instructions'],
  'appeal-determination': ['appeals_officer_name'],
};

describe('composer pre-fill over every letter type', () => {
  it('covers all nine letter types', () => {
    expect(Object.keys(STILL_NEEDED).sort()).toEqual(LETTER_TYPE_OPTIONS.map((o) => o.kind).sort());
  });

  it.each(Object.entries(STILL_NEEDED))(
    '%s: fills what is known and leaves %j to the user',
    (kind, needed) => {
      const t = template(kind);
      const values = composerValues(t, knownLetterValues(FULL), {});
      expect(unfilledFields(t, values)).toEqual(needed);
      // The preview keeps a placeholder for exactly those fields and nothing else.
      const refs = needsExemptions(t) ? ['exemption-87-2-a'] : [];
      const letter = composeLetter(t, { agencyName: 'Town of Millbrook' }, refs, 'Subject', values);
      expect(mergeFields(letter.body)).toEqual(needed);
      for (const value of Object.values(values)) if (value) expect(letter.body).toContain(value);
    },
  );
});

describe('composerValues', () => {
  const ack = template('acknowledgment');
  const known = knownLetterValues(FULL);

  it('keeps what the user entered, including a field they emptied', () => {
    const values = composerValues(ack, known, { requester_name: 'J. Lee', approximate_date: '' });
    expect(values.requester_name).toBe('J. Lee');
    expect(values.approximate_date).toBe('');
    expect(values.rao_name).toBe('Rosa Ortega');
    expect(unfilledFields(ack, values)).toEqual(['approximate_date']);
  });

  it('carries entries across a change of letter type and back', () => {
    const entered = { extension_reason: 'staff shortage', requester_name: 'J. Lee' };
    const onAck = composerValues(ack, known, entered);
    expect(onAck.extension_reason).toBe('staff shortage');
    const onExtension = composerValues(template('extension'), known, onAck);
    expect(onExtension.extension_reason).toBe('staff shortage');
    expect(onExtension.requester_name).toBe('J. Lee');
    expect(onExtension.revised_date).toBe('2026-04-10');
  });

  it('counts a blank-only entry as still to fill in', () => {
    expect(unfilledFields(ack, composerValues(ack, {}, { requester_name: '   ' }))).toContain(
      'requester_name',
    );
  });
});
