import { describe, expect, it } from 'vitest';
import { releaseCorrection } from './release-correction';

const appeals = [
  { id: 'affirmed', status: 'determined', determinationKind: 'affirmed' },
  { id: 'partial', status: 'determined', determinationKind: 'partial' },
  { id: 'open', status: 'received' },
];
const packages = [
  { id: 'p-assembled', status: 'assembled' },
  { id: 'p-sent', status: 'sent' },
];

describe('releaseCorrection', () => {
  it.each([
    ['no reopened file', [{ id: 'f' }], null, null],
    ['reopened by an affirmed appeal', [{ id: 'f', reopenedByAppealId: 'affirmed' }], null, null],
    ['reopened by an undecided appeal', [{ id: 'f', reopenedByAppealId: 'open' }], null, null],
    [
      'reopened by a partial determination',
      [{ id: 'f', reopenedByAppealId: 'partial' }],
      'partial',
      'p-sent',
    ],
  ])('%s', (_name, selected, appeal, corrected) => {
    expect(releaseCorrection(selected, appeals, packages)).toEqual({
      correctingAppealId: appeal,
      correctedReleaseOf: corrected,
    });
  });

  it('falls back to the first assembled package, or none', () => {
    const selected = [{ id: 'f', reopenedByAppealId: 'partial' }];
    expect(
      releaseCorrection(selected, appeals, [{ id: 'a', status: 'assembled' }]).correctedReleaseOf,
    ).toBe('a');
    expect(releaseCorrection(selected, appeals, []).correctedReleaseOf).toBeNull();
  });
});
