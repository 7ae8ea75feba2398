import { describe, expect, it } from 'vitest';
import { capabilitiesOf, NO_CAPABILITIES } from '../../shared/session/roles';
import { phaseOfPath, visiblePhases } from './phases';

describe('phaseOfPath', () => {
  it.each([
    ['/dashboard', 'home'],
    ['/settings/notifications', 'home'],
    ['/triage', 'route'],
    ['/triage/', 'route'],
    ['/triage/t1', 'route'],
    ['/campaigns', 'route'],
    ['/reviewer', 'home'],
    ['/review/inbox/abc', 'review'],
    ['/requests/r1', 'requests'],
    ['/requests/r1/timeline', 'requests'],
    ['/requesters/x', 'requests'],
    ['/log', 'requests'],
    ['/responses', 'respond'],
    ['/admin/x', 'admin'],
    ['/storage', 'admin'],
    ['/setup', 'admin'],
    ['/', 'home'],
    ['/nowhere', 'home'],
    ['/import', 'intake'],
    ['/compliance', 'reports'],
    ['/board-packet', 'reports'],
  ])('%s belongs to %s', (path, phase) => {
    expect(phaseOfPath(path)).toBe(phase);
  });
});

describe('visiblePhases', () => {
  it('shows only ungated phases and those whose capability is true, in order', () => {
    const onlyRespond = { ...NO_CAPABILITIES, canRespond: true };
    expect(visiblePhases(onlyRespond).map((p) => p.label)).toEqual([
      'Home',
      'Respond',
      'Appeals',
      'Reports',
      'Requests',
    ]);
  });

  it('shows every phase to an administrator who is also an officer', () => {
    expect(visiblePhases(capabilitiesOf(['tenant-admin', 'rao'])).map((p) => p.id)).toEqual([
      'home',
      'intake',
      'route',
      'respond',
      'review',
      'release',
      'appeals',
      'reports',
      'requests',
      'admin',
    ]);
  });
});
