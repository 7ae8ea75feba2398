import { Suspense, type ReactNode } from 'react';
import { Navigate, Route, Routes } from 'react-router-dom';
import { NoticeCard, NotFoundPage } from '../../shared/ui/page-parts';
import type { Capabilities } from '../../shared/session/roles';
import { RouteBoundary } from './route-boundary';
import { WORKSPACE_ROUTES, type Screen } from './route-table';

export function ScreenSlot({ screen }: { screen: Screen | null | undefined }): ReactNode {
  if (!screen) return <NotFoundPage />;
  const Component = screen;
  return (
    <RouteBoundary>
      <Suspense fallback={<p className="loading">Loading…</p>}>
        <Component />
      </Suspense>
    </RouteBoundary>
  );
}

/** Shown instead of a screen that only changes records, to a role that may not change them. */
export function NotForYourRolePage() {
  return (
    <NoticeCard title="Not part of your role">
      <p>
        This screen is for the staff who log and route requests. Your role can open every request
        and its history from the dashboard, but does not change records.
      </p>
    </NoticeCard>
  );
}

export function WorkspaceRoutes({
  canAdmin,
  capabilities,
}: {
  canAdmin: boolean;
  capabilities?: Capabilities;
}) {
  return (
    <Routes>
      {WORKSPACE_ROUTES.map((r) => (
        <Route
          key={r.path}
          path={r.path}
          element={
            r.redirect ? (
              <Navigate to={r.redirect} replace />
            ) : r.adminOnly && !canAdmin ? (
              <NotFoundPage />
            ) : r.gate && capabilities && !capabilities[r.gate] ? (
              <NotForYourRolePage />
            ) : (
              <ScreenSlot screen={r.screen} />
            )
          }
        />
      ))}
      <Route path="*" element={<NotFoundPage />} />
    </Routes>
  );
}
