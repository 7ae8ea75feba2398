/** "Assemble & send release · <displayId>": assemble a package, then deliver it. */
import { useEffect, useState } from 'react';
import { Banner } from '../../shared/ui/banner';
import { Modal } from '../../shared/ui/modal';
import { Pill } from '../../shared/ui/deadline-instrument';
import { AssembleReleaseForm } from '../../shared/release/assemble-release-form';
import { loadAssembleData, type AssembleData } from '../../shared/release/release-data';
import { SendToRequester } from '../../shared/release/send-to-requester';

interface AssembleReleaseDialogProps {
  requestId: string;
  displayId: string;
  requesterEmail: string;
  onClose: () => void;
  onChanged: () => void;
}

export function AssembleReleaseDialog({
  requestId,
  displayId,
  requesterEmail,
  onClose,
  onChanged,
}: AssembleReleaseDialogProps) {
  const [data, setData] = useState<AssembleData | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [assembled, setAssembled] = useState<{ id: string; to: string } | null>(null);

  useEffect(() => {
    let live = true;
    loadAssembleData(requestId).then(
      (loaded) => live && setData(loaded),
      (e: unknown) => live && setError(e instanceof Error ? e.message : 'load failed'),
    );
    return () => {
      live = false;
    };
  }, [requestId]);

  return (
    <Modal title={`Assemble & send release · ${displayId}`} onClose={onClose}>
      {error ? (
        <Banner tone="over" title="Something went wrong">
          {error}
        </Banner>
      ) : null}
      {assembled ? (
        <div className="release-assembled">
          <Pill state="ok" label="Release assembled" />
          <p>
            The release package is ready. Send it to the requester now, or close this window and
            deliver it later from the queue.
          </p>
          <SendToRequester
            releaseId={assembled.id}
            delivered={false}
            defaultEmail={assembled.to || requesterEmail}
            onDelivered={onChanged}
          />
          <div className="release-dialog-actions">
            <button type="button" className="btn" onClick={onClose}>
              Done
            </button>
          </div>
        </div>
      ) : data ? (
        <AssembleReleaseForm
          requestId={requestId}
          data={data}
          defaultDeliveredTo={requesterEmail}
          onAssembled={(id, to) => {
            setAssembled({ id, to });
            onChanged();
          }}
        />
      ) : !error ? (
        <p role="status">Loading this request&apos;s records…</p>
      ) : null}
    </Modal>
  );
}
