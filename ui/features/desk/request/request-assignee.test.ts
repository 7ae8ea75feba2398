import { describe, expect, it } from 'vitest';
import { handOnChoices, mayBeAssigned } from './request-assignee';

describe('hand-on choices', () => {
  const members = [
    { userId: 'u-rosa', displayName: 'Rosa Ortega', email: 'rosa@x.gov', roles: ['rao'] },
    { userId: 'u-alex', displayName: null, email: 'alex@x.gov', roles: ['tenant-admin'] },
    { userId: 'u-ian', displayName: 'Ian', email: 'ian@x.gov', roles: ['intake-clerk'] },
    { userId: 'u-sue', displayName: 'Sue', email: 'sue@x.gov', roles: ['supervisor'] },
    {
      userId: 'u-old',
      displayName: 'Old',
      email: 'old@x.gov',
      roles: ['rao'],
      status: 'deactivated',
    },
    { userId: 'u-new', displayName: 'New', email: 'new@x.gov', roles: ['rao'], status: 'invited' },
    { userId: null, displayName: 'Ghost', email: 'g@x.gov', roles: ['rao'] },
  ];

  it('offers only active members who may route, by name, never the current assignee', () => {
    expect(handOnChoices(members, 'u-rosa')).toEqual([{ userId: 'u-alex', label: 'alex@x.gov' }]);
    expect(handOnChoices(members, null).map((c) => c.label)).toEqual([
      'alex@x.gov',
      'Rosa Ortega · rosa@x.gov',
    ]);
  });

  it.each([
    ['intake', true],
    ['routed', true],
    [null, true],
    ['closed', false],
    ['withdrawn', false],
    ['deflected', false],
  ])('a request in %s may be assigned: %s', (status, expected) => {
    expect(mayBeAssigned(status)).toBe(expected);
  });
});
