import { FullLayout } from '../layout/layouts';
import { NoticeCard } from '../../shared/ui/page-parts';
import { NO_CAPABILITIES } from '../../shared/session/roles';

/** The workspace frame of a build without a backend configuration document. */
export default function NoBackendWorkspace() {
  return (
    <FullLayout capabilities={NO_CAPABILITIES} helpButton={null} guidePanel={null} userMenu={null}>
      <NoticeCard title="No backend configured">
        <p>
          This build has no backend configuration document, so the workspace cannot sign you in or
          load agency data.
        </p>
        <p>
          For local development, <code className="mono">make run</code> builds the interface with
          the document of its own backend; or print one with{' '}
          <code className="mono">tavrimo_backend config --data DIR --url URL</code> and build with{' '}
          <code className="mono">TAVRIMO_OUTPUTS</code> naming that file.
        </p>
        <p>Hosted builds are configured automatically when they are deployed.</p>
      </NoticeCard>
    </FullLayout>
  );
}
