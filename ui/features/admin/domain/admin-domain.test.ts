import { describe, expect, it } from 'vitest';
import { UserFacingError } from '../../../shared/data/errors';
import { calendarPayload, movedDates, readCalendarChange } from './calendar-change';
import { coverageOverlaps, coverageProblem, pastCoverage } from './coverage';
import { slugFromName, uniqueSlug } from './department-slug';
import { inviteNotice, readInviteReply } from './invite-reply';

describe('invite notices', () => {
  it.each([
    [
      { alreadyMember: true, canResend: true, status: 'invited', emailSent: false },
      'a@x.org already has a pending invitation — use "Resend invite" in the table below to re-send the temporary password.',
    ],
    [
      { alreadyMember: true, canResend: false, status: 'deactivated', emailSent: false },
      'a@x.org is already a member (deactivated). No new invitation sent.',
    ],
    [
      { alreadyMember: false, canResend: false, status: 'active', emailSent: false },
      'a@x.org already had an account — membership added; they sign in with their existing password.',
    ],
    [
      { alreadyMember: false, canResend: false, status: 'invited', emailSent: true },
      'Invited a@x.org — Cognito emailed a temporary password (valid 7 days). They appear as "invited" until first sign-in.',
    ],
  ])('reply %j', (reply, text) => {
    expect(inviteNotice('a@x.org', readInviteReply(JSON.stringify(reply)))).toBe(text);
  });

  it('reads an unusable reply as a plain new invitation without a status', () => {
    expect(readInviteReply('not json')).toEqual({
      alreadyMember: false,
      canResend: false,
      status: null,
      emailSent: null,
    });
  });
});

describe('coverage', () => {
  const rule = (id: string, userId: string, fromDate: string, toDate: string) => ({
    id,
    userId,
    designeeUserId: 'z',
    fromDate,
    toDate,
  });

  it('reports a one-day overlap once, smaller id first', () => {
    const overlaps = coverageOverlaps([
      rule('r2', 'u1', '2025-03-10', '2025-03-20'),
      rule('r1', 'u1', '2025-03-01', '2025-03-10'),
      rule('r3', 'u2', '2025-03-01', '2025-03-31'),
    ]);
    expect(overlaps).toHaveLength(1);
    expect(overlaps[0]).toMatchObject({ from: '2025-03-10', to: '2025-03-10' });
    expect(overlaps[0]?.a.id).toBe('r1');
  });

  it('flags a rule that ended yesterday as past, and checks new rules', () => {
    expect(pastCoverage([rule('r1', 'u', '2025-01-01', '2025-03-09')], '2025-03-10')).toHaveLength(
      1,
    );
    expect(pastCoverage([rule('r1', 'u', '2025-01-01', '2025-03-10')], '2025-03-10')).toHaveLength(
      0,
    );
    expect(coverageProblem({ userId: 'a', designeeUserId: 'a', fromDate: '', toDate: '' })).toBe(
      'designee must be a different person',
    );
    expect(
      coverageProblem({
        userId: 'a',
        designeeUserId: 'b',
        fromDate: '2025-02-02',
        toDate: '2025-02-01',
      }),
    ).toBe('coverage end precedes start');
  });
});

describe('department keywords', () => {
  it.each([
    ['Public Works', [], 'public-works'],
    ['Public Works!', ['public-works'], 'public-works-2'],
    ['Parks & Rec', ['parks'], 'parks-rec'],
    ['!!!', [], null],
  ])('%s', (name, taken, slug) => {
    expect(uniqueSlug(name, taken)).toBe(slug);
  });
  it('drops leading and trailing separators', () => {
    expect(slugFromName('  -Clerk- ')).toBe('clerk');
  });
});

describe('calendar changes', () => {
  const draft = { closureDays: [], businessHoursOpen: '', businessHoursClose: '', timezone: '' };

  it('splits, checks and sorts closure days', () => {
    expect(
      calendarPayload({ ...draft, closureDays: ['2025-12-31, 2025-12-26'] }).closureDays,
    ).toEqual(['2025-12-26', '2025-12-31']);
  });

  it.each([
    [{ closureDays: ['12/26/2025'] }, 'closure days must be YYYY-MM-DD — got "12/26/2025"'],
    [{ closureDays: ['2025-02-30'] }, 'closure days must be YYYY-MM-DD — got "2025-02-30"'],
    [{ businessHoursOpen: '24:00' }, 'business hours must be blank or HH:MM (e.g. 09:00)'],
    [{ timezone: 'Mars/Olympus' }, '"Mars/Olympus" is not a recognized time zone.'],
  ])('refuses %j', (change, message) => {
    const run = () => calendarPayload({ ...draft, ...change });
    expect(run).toThrow(UserFacingError);
    expect(run).toThrow(message);
  });

  it('sends blanks as null and keeps 9:00', () => {
    expect(calendarPayload({ ...draft, businessHoursOpen: ' 9:00 ', timezone: ' ' })).toEqual({
      closureDays: [],
      businessHoursOpen: '9:00',
      businessHoursClose: null,
      timezone: null,
    });
  });

  it('lists only the dates that move', () => {
    const answer = readCalendarChange(
      JSON.stringify({
        preview: true,
        reason: 'r',
        moved: [
          {
            requestId: 'q1',
            displayId: 'REQ-2026-0001',
            before: { initialResponseDue: '2026-12-21', deemedReceiptDate: '2026-12-14' },
            after: { initialResponseDue: '2026-12-22', deemedReceiptDate: '2026-12-14' },
          },
        ],
      }),
    );
    expect(answer.preview).toBe(true);
    expect(answer.moved.flatMap(movedDates)).toEqual([
      { label: 'Initial response due', before: '2026-12-21', after: '2026-12-22' },
    ]);
  });
});
