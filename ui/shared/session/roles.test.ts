import { describe, expect, it } from 'vitest';
import {
  capabilitiesOf,
  guideRoleOf,
  isAppealsOnly,
  isResponderOnly,
  isReviewerOnly,
  sessionFromClaims,
  type CapabilityName,
} from './roles';

function granted(roles: string[]): CapabilityName[] {
  const caps = capabilitiesOf(roles);
  return (Object.keys(caps) as CapabilityName[]).filter((k) => caps[k]);
}

describe('sessionFromClaims', () => {
  it('splits roles and scope at every comma without trimming', () => {
    const s = sessionFromClaims({
      'custom:tenantId': 't1',
      'custom:roles': 'reviewer, rao',
      'custom:deptScope': 'd1,d2',
    });
    expect(s).toEqual({ tenantId: 't1', roles: ['reviewer', ' rao'], deptScope: ['d1', 'd2'] });
  });

  it('treats missing, empty and non-text claims as absent', () => {
    expect(sessionFromClaims({ 'custom:tenantId': 5, 'custom:roles': '' })).toEqual({
      tenantId: null,
      roles: [],
      deptScope: [],
    });
  });
});

describe('capabilitiesOf', () => {
  it.each<[string[], CapabilityName[]]>([
    [
      ['rao', 'reviewer'],
      ['canIntake', 'canRoute', 'canRespond', 'canReview', 'canRelease'],
    ],
    [['tenant-admin'], ['canIntake', 'canRoute', 'canRelease', 'canAdmin']],
    [
      ['reviewer', ' rao'],
      ['canReview', 'canRelease'],
    ],
    [['intake-clerk'], ['canIntake']],
    [['dept-responder'], ['canRespond']],
    [['auditor'], []],
    [['supervisor', 'appeals-officer'], []],
    [[], []],
  ])('%j grants %j', (roles, expected) => {
    expect(granted(roles)).toEqual(expected);
  });
});

describe('single-purpose tests', () => {
  it('need exactly one role', () => {
    expect(isResponderOnly(['dept-responder'])).toBe(true);
    expect(isResponderOnly(['dept-responder', 'reviewer'])).toBe(false);
    expect(isAppealsOnly(['appeals-officer'])).toBe(true);
    expect(isAppealsOnly(['appeals-officer', 'auditor'])).toBe(false);
    expect(isReviewerOnly(['reviewer'])).toBe(true);
    expect(isReviewerOnly([])).toBe(false);
  });
});

describe('guideRoleOf', () => {
  it.each<[string[], ReturnType<typeof guideRoleOf>]>([
    [['dept-responder'], 'responder'],
    [['appeals-officer'], 'appeals-officer'],
    [['rao', 'tenant-admin'], 'admin'],
    [['rao', 'reviewer'], 'rao'],
    [['intake-clerk'], 'clerk'],
    [['intake-clerk', 'rao'], 'rao'],
    [['reviewer', 'dept-responder'], 'reviewer'],
    [['appeals-officer', 'auditor'], 'appeals-officer'],
    [['dept-responder', 'supervisor'], 'responder'],
    [['auditor'], 'supervisor'],
    [[], null],
    [['unknown'], null],
  ])('%j gets %s', (roles, guide) => {
    expect(guideRoleOf(roles)).toBe(guide);
  });
});
