/**
 * The workspace route table: the one place where screens plug in. Only built
 * screens have a route; any other address shows the not-found card.
 */
import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import type { CapabilityName } from '../../shared/session/roles';

export type Screen = ComponentType | LazyExoticComponent<ComponentType>;

export interface WorkspaceRoute {
  path: string;
  /** Replace the history entry and go here instead. */
  redirect?: string;
  screen?: Screen | null;
  /** Shown only with `canAdmin`; otherwise the not-found page. */
  adminOnly?: boolean;
  /** A screen that only changes records: without this capability it says so instead. */
  gate?: CapabilityName;
}

/** Matched in this order. Plug screens in with React.lazy(() => import('…')). */
export const WORKSPACE_ROUTES: readonly WorkspaceRoute[] = [
  { path: '/', redirect: '/dashboard' },
  {
    path: '/dashboard',
    screen: lazy(() => import('../../features/desk/dashboard/dashboard-screen')),
  },
  {
    path: '/intake',
    screen: lazy(() => import('../../features/desk/intake/intake-screen')),
    gate: 'canIntake',
  },
  {
    path: '/import',
    screen: lazy(() => import('../../features/desk/import/import-screen')),
    gate: 'canIntake',
  },
  {
    path: '/triage',
    screen: lazy(() => import('../../features/records/triage-screen')),
    gate: 'canRoute',
  },
  {
    path: '/campaigns',
    screen: lazy(() => import('../../features/campaigns/campaigns-screen')),
    gate: 'canRoute',
  },
  {
    path: '/requests/:id',
    screen: lazy(() => import('../../features/desk/request/request-detail-screen')),
  },
  {
    path: '/requests/:id/timeline',
    screen: lazy(() => import('../../features/desk/timeline/timeline-screen')),
  },
  {
    path: '/requesters/:id',
    screen: lazy(() => import('../../features/desk/requester/requester-screen')),
  },
  { path: '/respond', screen: lazy(() => import('../../features/records/respond-screen')) },
  {
    path: '/responses',
    screen: lazy(() => import('../../features/desk/responses/responses-screen')),
  },
  { path: '/review', screen: lazy(() => import('../../features/records/review-queue-screen')) },
  {
    path: '/review/inbox/:containerId',
    screen: lazy(() => import('../../features/records/inbox-screen')),
  },
  { path: '/appeals', screen: lazy(() => import('../../features/appeals/appeals-screen')) },
  { path: '/compliance', screen: lazy(() => import('../../features/reports/compliance-screen')) },
  {
    path: '/board-packet',
    screen: lazy(() => import('../../features/reports/board-packet-screen')),
  },
  { path: '/log', screen: lazy(() => import('../../features/desk/log/log-screen')) },
  { path: '/release', screen: lazy(() => import('../../features/release/release-queue-screen')) },
  {
    path: '/settings/notifications',
    screen: lazy(() => import('../../features/admin/notification-settings-screen')),
  },
  { path: '/settings', redirect: '/settings/notifications' },
  {
    path: '/admin',
    screen: lazy(() => import('../../features/admin/admin-screen')),
    adminOnly: true,
  },
  {
    path: '/setup',
    screen: lazy(() => import('../../features/admin/setup-screen')),
    adminOnly: true,
  },
  {
    path: '/storage',
    screen: lazy(() => import('../../features/records/storage/storage-screen')),
    adminOnly: true,
  },
];

/** The single-purpose workspaces (shown at every path). */
export const RESPONDER_WORKSPACE: Screen | null = lazy(
  () => import('../../features/records/respond-screen'),
);
export const APPEALS_SCREEN: Screen | null = lazy(
  () => import('../../features/appeals/appeals-screen'),
);

/** The public surfaces, loaded only when the address selects them. */
export interface PublicSurfaces {
  portal: ComponentType<{ slug: string; view: 'intake' | 'status' | 'library' }> | null;
  guestAppeal: ComponentType<{ sid: string; redeemSecret: string }> | null;
  releaseReview: ComponentType<{ token: string; redeemSecret: string }> | null;
}

export const PUBLIC_SURFACES: PublicSurfaces = {
  portal: lazy(() => import('../../features/public/portal-app')),
  guestAppeal: lazy(() => import('../../features/public/guest-appeal-page')),
  releaseReview: lazy(() => import('../../features/public/release-review-page')),
};
