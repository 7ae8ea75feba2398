import { Suspense, type ReactNode } from 'react';
import { Navigate, Route, Routes } from 'react-router-dom';
import { NotFoundPage } from '../../shared/ui/page-parts';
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

export function WorkspaceRoutes({ canAdmin }: { canAdmin: boolean }) {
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
