import { describe, expect, it } from 'vitest';
import {
  counterCheck,
  pastRequestRows,
  possibleDuplicates,
  staleCounterNote,
} from './requester-profile';

describe('possibleDuplicates', () => {
  const others = [
    { id: 'self', displayName: 'Me', email: 'ada@example.org', phone: '555-010-2000' },
    { id: 'a', displayName: 'Ada B.', email: ' ADA@Example.org ', phone: null },
    { id: 'b', displayName: 'A. Byrne', email: null, phone: '(555) 010 2000' },
    { id: 'c', displayName: 'Both', email: 'ada@example.org', phone: '5550102000' },
    { id: 'd', displayName: 'Nobody', email: 'other@example.org', phone: '555-999-0000' },
  ];

  it('matches on email ignoring case, on phone by digits, and says which', () => {
    const profile = { id: 'self', email: 'Ada@example.org', phone: '555.010.2000' };
    expect(possibleDuplicates(profile, others)).toEqual([
      { id: 'a', displayName: 'Ada B.', matchedOn: 'email' },
      { id: 'b', displayName: 'A. Byrne', matchedOn: 'phone' },
      { id: 'c', displayName: 'Both', matchedOn: 'both' },
    ]);
  });

  it('never matches by a phone of fewer than seven digits', () => {
    const short = [{ id: 'x', displayName: 'Short', email: null, phone: '12-345' }];
    expect(possibleDuplicates({ id: 'self', email: null, phone: '12345' }, short)).toEqual([]);
    expect(possibleDuplicates({ id: 'self', email: '  ', phone: null }, others)).toEqual([]);
  });
});

describe('the stored counter', () => {
  it.each([
    [undefined, 2, null],
    [null, 0, null],
    [2, 2, null],
    [
      3,
      1,
      'Stored counter reads 3, but 1 request is linked here — the list above is authoritative; the stored count may be stale.',
    ],
    [
      1,
      4,
      'Stored counter reads 1, but 4 requests are linked here — the list above is authoritative; the stored count may be stale.',
    ],
  ])('stored %s with %i linked: %s', (stored, linked, note) => {
    expect(staleCounterNote(counterCheck(stored, linked))).toBe(note);
  });
});

describe('pastRequestRows', () => {
  it('sorts newest first, dates arrivals in the agency zone and picks the next deadline', () => {
    const rows = pastRequestRows(
      [
        {
          id: 'r1',
          displayId: 'REQ-1',
          arrivalAt: '2026-01-05T15:00:00Z',
          initialResponseDue: '2026-01-12',
        },
        {
          id: 'r2',
          displayId: 'REQ-2',
          arrivalAt: '2026-02-01T04:30:00Z',
          initialResponseDue: '2026-02-06',
          substantiveResponseDue: '2026-03-01',
        },
        { id: 'r3', displayId: null, arrivalAt: null },
      ],
      'America/New_York',
    );
    expect(rows.map((r) => [r.displayId, r.arrivalDate, r.nextDeadline])).toEqual([
      ['REQ-2', '2026-01-31', '2026-03-01'],
      ['REQ-1', '2026-01-05', '2026-01-12'],
      ['r3', '', ''],
    ]);
  });
});
