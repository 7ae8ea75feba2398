/** Navigation phases of the workspace, and how the current one is found. */
import type { Capabilities, CapabilityName } from '../../shared/session/roles';

export type PhaseId =
  | 'home'
  | 'intake'
  | 'route'
  | 'respond'
  | 'review'
  | 'release'
  | 'appeals'
  | 'reports'
  | 'requests'
  | 'admin';

export interface SubNavEntry {
  to: string;
  label: string;
}

export interface Phase {
  id: PhaseId;
  label: string;
  to: string;
  paths: readonly string[];
  subnav: readonly SubNavEntry[];
  gate: CapabilityName | null;
}

/** In display order. */
export const PHASES: readonly Phase[] = [
  {
    id: 'home',
    label: 'Home',
    to: '/dashboard',
    paths: ['/dashboard', '/settings'],
    subnav: [],
    gate: null,
  },
  {
    id: 'intake',
    label: 'Intake',
    to: '/intake',
    paths: ['/intake', '/import'],
    subnav: [
      { to: '/intake', label: 'New request' },
      { to: '/import', label: 'Import' },
    ],
    gate: 'canIntake',
  },
  {
    id: 'route',
    label: 'Route',
    to: '/triage',
    paths: ['/triage', '/campaigns'],
    subnav: [
      { to: '/triage', label: 'Queue' },
      { to: '/campaigns', label: 'Campaigns' },
    ],
    gate: 'canRoute',
  },
  {
    id: 'respond',
    label: 'Respond',
    to: '/respond',
    paths: ['/respond', '/responses'],
    subnav: [
      { to: '/respond', label: 'Workspace' },
      { to: '/responses', label: 'Canned responses' },
    ],
    gate: 'canRespond',
  },
  {
    id: 'review',
    label: 'Review',
    to: '/review',
    paths: ['/review'],
    subnav: [{ to: '/review', label: 'Queue' }],
    gate: 'canReview',
  },
  {
    id: 'release',
    label: 'Release',
    to: '/release',
    paths: ['/release'],
    subnav: [{ to: '/release', label: 'Release queue' }],
    gate: 'canRelease',
  },
  { id: 'appeals', label: 'Appeals', to: '/appeals', paths: ['/appeals'], subnav: [], gate: null },
  {
    id: 'reports',
    label: 'Reports',
    to: '/board-packet',
    paths: ['/board-packet', '/compliance'],
    subnav: [
      { to: '/board-packet', label: 'Board packet' },
      { to: '/compliance', label: 'Compliance scorecard' },
    ],
    gate: null,
  },
  {
    id: 'requests',
    label: 'Requests',
    to: '/log',
    paths: ['/log', '/requests', '/requesters'],
    subnav: [],
    gate: null,
  },
  {
    id: 'admin',
    label: 'Admin',
    to: '/admin',
    paths: ['/admin', '/setup', '/storage'],
    subnav: [
      { to: '/setup', label: 'Setup' },
      { to: '/admin', label: 'Settings' },
      { to: '/storage', label: 'Storage' },
    ],
    gate: 'canAdmin',
  },
];

/**
 * The phase owning the longest path prefix that equals the path or is
 * followed in it by "/"; `home` when nothing matches.
 *
 * @example phaseOfPath('/requests/r1/timeline') // 'requests'
 */
export function phaseOf(path: string): Phase {
  let best: Phase | undefined;
  let bestLength = -1;
  for (const phase of PHASES) {
    for (const prefix of phase.paths) {
      const matches = path === prefix || path.startsWith(`${prefix}/`);
      if (matches && prefix.length > bestLength) {
        best = phase;
        bestLength = prefix.length;
      }
    }
  }
  return best ?? homePhase();
}

export function phaseOfPath(path: string): PhaseId {
  return phaseOf(path).id;
}

function homePhase(): Phase {
  const home = PHASES[0];
  if (!home) throw new Error('phase table is empty');
  return home;
}

export function visiblePhases(caps: Capabilities): Phase[] {
  return PHASES.filter((p) => p.gate === null || caps[p.gate]);
}
