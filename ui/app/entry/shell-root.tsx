import { lazy, Suspense } from 'react';
import { useLocation } from 'react-router-dom';
import { useBridge } from '../../shared/host/bridge-context';
import { useDesktopController } from '../desktop-controller/use-desktop-controller';
import { NotFoundPage } from '../../shared/ui/page-parts';
import { PUBLIC_SURFACES } from '../routes/route-table';
import { decideEntry, type EntrySurface } from './entry-decision';
import { portalBase } from '../../domain/portal-selection';

// Each surface is its own chunk: the public pages never load workspace code.
const SignInGate = lazy(() => import('../sign-in/sign-in-gate'));
const NoBackendWorkspace = lazy(() => import('./no-backend-workspace'));
const WatchedFolderPanel = lazy(() => import('../watched-folder/watched-folder-panel'));

const PORTAL_BASE = portalBase(import.meta.env.VITE_PORTAL_BASE as string | undefined);

function PublicPlaceholder() {
  return (
    <main className="page public-page" id="main-content">
      <NotFoundPage />
    </main>
  );
}

function Surface({ surface }: { surface: EntrySurface }) {
  switch (surface.kind) {
    case 'portal': {
      const Portal = PUBLIC_SURFACES.portal;
      return Portal ? (
        <Portal key={surface.slug} slug={surface.slug} view={surface.view} />
      ) : (
        <PublicPlaceholder />
      );
    }
    case 'guest-appeal': {
      const Guest = PUBLIC_SURFACES.guestAppeal;
      return Guest ? (
        <Guest sid={surface.sid} redeemSecret={surface.redeemSecret} />
      ) : (
        <PublicPlaceholder />
      );
    }
    case 'release-review': {
      const Review = PUBLIC_SURFACES.releaseReview;
      return Review ? (
        <Review token={surface.token} redeemSecret={surface.redeemSecret} />
      ) : (
        <PublicPlaceholder />
      );
    }
    case 'workspace':
      return <SignInGate />;
    case 'no-backend':
      return <NoBackendWorkspace />;
  }
}

export function ShellRoot({ backendConfigured }: { backendConfigured: boolean }) {
  const bridge = useBridge();
  const location = useLocation();
  useDesktopController(bridge, backendConfigured);
  const surface = decideEntry(
    { host: window.location.host, path: location.pathname, search: location.search },
    backendConfigured,
    PORTAL_BASE,
  );
  return (
    <div className="shell-root" data-desktop={bridge.isDesktop ? 'true' : 'false'}>
      <Suspense fallback={null}>
        <Surface surface={surface} />
      </Suspense>
      {bridge.isDesktop ? (
        <Suspense fallback={null}>
          <WatchedFolderPanel backendConfigured={backendConfigured} />
        </Suspense>
      ) : null}
    </div>
  );
}
