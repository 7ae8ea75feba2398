/** The portal page's own entry: nothing of the staff workspace is loaded here. */
import { createRoot } from 'react-dom/client';
import '@fontsource/inter/400.css';
import '@fontsource/inter/600.css';
import '@fontsource/newsreader/600.css';
import '@fontsource/ibm-plex-mono/400.css';
import '../shared/styles/tokens.css';
import '../shared/styles/base.css';
import '../shared/styles/primitives.css';
import { portalBase, selectPortal } from '../domain/portal-selection';
import { PortalApp } from '../features/public/portal-app';

const root = document.getElementById('root');
if (root) {
  const selection = selectPortal(
    window.location.host,
    window.location.pathname,
    portalBase(import.meta.env.VITE_PORTAL_BASE as string | undefined),
  );
  createRoot(root).render(
    <PortalApp key={selection.slug ?? ''} slug={selection.slug} view={selection.view} />,
  );
}
