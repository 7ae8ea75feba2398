/**
 * The logged preview of one file. Each opening asks the server for a fresh,
 * short-lived address; the server records the view.
 */
import { useEffect, useState } from 'react';
import { friendlyError } from '../../shared/data/errors';
import { InfoTip } from '../../shared/ui/info-tip';
import { Modal } from '../../shared/ui/modal';
import { PdfPreview } from './pdf-preview';
import { renderUrl, type RenderAnswer } from './review-actions';

type Load =
  | { state: 'loading' }
  | { state: 'ready'; answer: RenderAnswer }
  | { state: 'failed'; message: string };

function isPdf(contentType: string): boolean {
  return (contentType.split(';')[0] ?? '').trim().toLowerCase() === 'application/pdf';
}

/** The server's answer for a file no review copy can be made of (not a passing delay). */
const PREVIEW_FAILED = 'preview-failed';

export function PreviewModal({
  fileId,
  name,
  onClose,
}: {
  fileId: string;
  name: string;
  onClose: () => void;
}) {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [downloadNote, setDownloadNote] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    renderUrl(fileId, 'preview').then(
      (answer) => live && setLoad({ state: 'ready', answer }),
      (error: unknown) => live && setLoad({ state: 'failed', message: friendlyError(error) }),
    );
    return () => {
      live = false;
    };
  }, [fileId]);

  const download = async () => {
    setDownloadNote(null);
    try {
      const answer = await renderUrl(fileId, 'download');
      if (answer.url) {
        window.open(answer.url, '_blank', 'noopener,noreferrer');
      } else {
        setDownloadNote(
          answer.warning === 'preview-unavailable'
            ? "This file type isn't ready to download yet. Please try again shortly."
            : answer.warning === PREVIEW_FAILED
              ? "A review copy couldn't be made from this file: it may be damaged or protected with a password."
              : "There's nothing to download for this file.",
        );
      }
    } catch (error) {
      setDownloadNote(friendlyError(error));
    }
  };

  return (
    <Modal
      title={`Preview: ${name}`}
      onClose={onClose}
      className="rv-preview"
      headerExtras={
        <>
          <span className="pill pill-sm pill-warn">Not released yet</span>
          <InfoTip label="About this preview">
            This copy is stamped with your name, the time, and your computer address, and the view
            is recorded.
          </InfoTip>
        </>
      }
    >
      <p className="rv-note">Logged view</p>
      {load.state === 'loading' ? <p>Opening preview…</p> : null}
      {load.state === 'failed' ? <p role="alert">{load.message}</p> : null}
      {load.state === 'ready' && !load.answer.url && load.answer.warning === PREVIEW_FAILED ? (
        <div>
          <p className="empty-state-title">This file can&apos;t be previewed</p>
          <p>
            A preview couldn&apos;t be made from this file: it may be damaged, protected with a
            password, or too large. Download it to open it in its own program.
          </p>
        </div>
      ) : load.state === 'ready' && !load.answer.url ? (
        <div>
          <p className="empty-state-title">Preview not ready yet</p>
          <p>A preview for this file type isn&apos;t ready yet. Please try again shortly.</p>
        </div>
      ) : null}
      {load.state === 'ready' && load.answer.url ? (
        <>
          {load.answer.warning ? (
            <div>
              <p className="empty-state-title">Showing the original file</p>
              <p>A formatted preview isn&apos;t ready yet, so the original file is shown.</p>
            </div>
          ) : null}
          {isPdf(load.answer.contentType) ? (
            <PdfPreview key={load.answer.url} url={load.answer.url} name={name} />
          ) : load.answer.contentType.startsWith('image/') ? (
            <img
              className="rv-preview-frame rv-preview-image"
              alt={`Preview of ${name}`}
              src={load.answer.url}
            />
          ) : (
            <iframe
              className="rv-preview-frame"
              title={`Preview of ${name}`}
              src={load.answer.url}
              sandbox=""
            />
          )}
        </>
      ) : null}
      {downloadNote ? <p role="status">{downloadNote}</p> : null}
      <div className="actions">
        <button type="button" className="btn btn-sm" onClick={() => void download()}>
          Download review copy
        </button>
        <button type="button" className="btn btn-sm btn-quiet" onClick={onClose}>
          Close
        </button>
      </div>
    </Modal>
  );
}
