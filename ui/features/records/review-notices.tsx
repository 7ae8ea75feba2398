/**
 * The page's error and bulk-summary notices, the open preview, and the identity
 * confirmation a decision waits for on a shared computer.
 */
import { Banner } from '../../shared/ui/banner';
import { ConfirmIdentityPanel } from '../../shared/session/confirm-identity-panel';
import { PreviewModal } from './preview-modal';
import type { ReviewPage } from './use-review-page';

export function ReviewNotices({ page }: { page: ReviewPage }) {
  return (
    <>
      {page.error ? (
        <Banner tone="over" title="Something went wrong">
          {page.error}
        </Banner>
      ) : null}
      {page.notice ? (
        <Banner
          tone="info"
          title="Bulk action done"
          actions={
            <button
              type="button"
              className="btn btn-sm btn-quiet"
              onClick={() => page.setNotice(null)}
            >
              Dismiss
            </button>
          }
        >
          {page.notice}
        </Banner>
      ) : null}
      {page.preview ? (
        <PreviewModal
          fileId={page.preview.id}
          name={page.preview.name}
          onClose={() => page.setPreview(null)}
        />
      ) : null}
      {page.confirmation ? (
        <ConfirmIdentityPanel
          action={page.confirmation.action}
          reasons={page.confirmation.reasons}
          onContinue={page.confirmation.run}
          onCancel={page.cancelConfirmation}
        />
      ) : null}
    </>
  );
}
