import { describe, expect, it } from 'vitest';
import { readIntakeFields } from '../../../domain/agency-fields';
import { timeOfDayText } from '../../../domain/time-text';
import { readLetterPrefill } from './letter-prefill';
import { clockDetailRows, submissionDetails } from './page-rows';
import { fileMarks, packageRow, releasableFiles, sortPackages } from './release-rows';

describe('release lists', () => {
  it('keeps cleared or redacted files without a redacted copy, by name', () => {
    const files = [
      { id: '1', name: 'b.pdf', state: 'cleared' },
      { id: '2', name: 'a.pdf', state: 'redacted' },
      { id: '3', name: 'c.pdf', state: 'cleared', pairedRedactedId: '2' },
      { id: '4', name: 'd.pdf', state: 'withheld' },
      { id: '5', name: 'e.pdf', state: 'internal_pending_review' },
    ];
    expect(releasableFiles(files).map((f) => f.id)).toEqual(['2', '1']);
    expect(fileMarks({ id: 'x', channel: 'external', legalHold: true })).toEqual([
      'External link',
      'On legal hold',
    ]);
  });

  it('lists the newest sent package first and marks expired links', () => {
    const now = new Date('2026-03-20T12:00:00Z');
    const sorted = sortPackages([
      { id: 'a' },
      { id: 'b', sentAt: '2026-03-01T10:00:00Z' },
      { id: 'c', sentAt: '2026-03-05T10:00:00Z' },
    ]);
    expect(sorted.map((p) => p.id)).toEqual(['c', 'b', 'a']);
    const time = (i: string | null | undefined) => timeOfDayText(i, 'America/New_York');
    expect(
      packageRow({ id: 'p', status: 'downloaded', expiresAt: '2026-03-20T12:00:00Z' }, now, time),
    ).toMatchObject({
      fileCount: '0',
      status: 'Downloaded by requester',
      expires: '2026-03-20 08:00 (expired)',
      downloads: '0',
    });
    expect(packageRow({ id: 'p', expiresAt: '2026-03-20T12:00:01Z' }, now, time).expires).toBe(
      '2026-03-20 08:00',
    );
  });
});

describe('times of day', () => {
  it.each([
    ['2026-03-11T15:00:00.000Z', 'America/New_York', '2026-03-11 11:00'],
    ['2026-03-11T15:00:00.000Z', null, '2026-03-11 15:00Z'],
    ['2026-03-11T10:00:00-05:00', null, '2026-03-11 15:00Z'],
    [null, 'America/New_York', ''],
  ])('%s in %s', (instant, zone, text) => {
    expect(timeOfDayText(instant, zone)).toBe(text);
  });
});

describe('page rows', () => {
  it('shows answers in the agency order, then other stored keys', () => {
    const fields = readIntakeFields([
      { key: 'zip', label: 'ZIP', type: 'text', order: 2 },
      { key: 'addr', label: 'Mailing address', type: 'text', order: 1 },
      { key: 'ok', label: 'Consent', type: 'checkbox', order: 3 },
    ]);
    expect(submissionDetails(fields, '{"legacy":"x","zip":"12345","addr":" ","ok":true}')).toEqual([
      { label: 'ZIP', value: '12345' },
      { label: 'Consent', value: 'Yes' },
      { label: 'legacy', value: 'x' },
    ]);
    expect(submissionDetails(fields, 'not json')).toEqual([]);
  });

  it('lists only the dates the clock has, and a ceiling violation', () => {
    const rows = clockDetailRows({
      clockState: 'running',
      releaseHeld: false,
      newClockFromResubmission: false,
      deemedReceipt: { date: '2026-03-10', minutes: 605, shifted: false, rules: [] },
      approximateDateCeiling: { date: '2026-04-09', rules: [] },
      ceilingViolation: true,
    } as never);
    expect(rows.map((r) => r.label)).toEqual([
      'Date the clock started',
      'Latest allowed estimated date',
      'Estimated date too far out',
    ]);
  });
});

describe('letter prefill', () => {
  it.each([
    [undefined, null],
    [{ letterComposerPrefill: 'x' }, null],
    [
      {
        letterComposerPrefill: {
          templateKind: 'denial',
          subject: 'Re',
          values: { a: 'b', n: 3 },
          exemptionRefs: ['p1', 2],
        },
      },
      { templateKind: 'denial', subject: 'Re', values: { a: 'b' }, exemptionRefs: ['p1'] },
    ],
    [
      { letterComposerPrefill: { templateKind: 'nonsense', subject: 5 } },
      { templateKind: 'acknowledgment', subject: '', values: {}, exemptionRefs: [] },
    ],
  ])('%o', (state, expected) => {
    expect(readLetterPrefill(state)).toEqual(expected);
  });
});
