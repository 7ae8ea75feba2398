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
    ['/reviewer', 'home'],
    ['/review/inbox/abc', 'review'],
    ['/requests/r1', 'home'],
    ['/admin/x', 'admin'],
    ['/storage', 'admin'],
    ['/setup', 'admin'],
    ['/', 'home'],
    ['/nowhere', 'home'],
    ['/import', 'intake'],
  ])('%s belongs to %s', (path, phase) => {
    expect(phaseOfPath(path)).toBe(phase);
  });
});

describe('visiblePhases', () => {
  it('shows only ungated phases and those whose capability is true, in order', () => {
    const onlyRespond = { ...NO_CAPABILITIES, canRespond: true };
    expect(visiblePhases(onlyRespond).map((p) => p.label)).toEqual(['Home', 'Respond', 'Appeals']);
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
      'admin',
    ]);
  });
});
