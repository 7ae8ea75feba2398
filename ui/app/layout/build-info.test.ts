import { describe, expect, it } from 'vitest';
import { buildInfoFromEnv, isCommitId } from './build-info';

describe('isCommitId', () => {
  it.each([
    ['abc1234', true],
    ['ABCDEF0123456789abcdef0123456789abcdef01', true],
    ['abc123', false],
    ['abcdef0123456789abcdef0123456789abcdef012', false],
    ['local-x', false],
    ['', false],
  ])('%s → %s', (c, ok) => expect(isCommitId(c)).toBe(ok));
});

it('reads build information leniently', () => {
  expect(buildInfoFromEnv({ VITE_BUILD_COMMIT: ' abc1234 ', VITE_BUILD_JOB: 7 })).toEqual({
    commit: 'abc1234',
    job: '',
    appId: '',
    branch: '',
  });
});
