/**
 * "Release & delivery": the packages assembled so far with their actions, and
 * the form that assembles a new one. Delivery and assembling are the release
 * queue's own widgets, so both places behave alike.
 */
import { useMemo, useState } from 'react';
import { ScrollRegion } from '../../../shared/ui/page-parts';
import { AssembleReleaseForm } from '../../../shared/release/assemble-release-form';
import {
  deliverRelease,
  publishRelease,
  releaseDownloadUrls,
  revokeRelease,
} from '../../../shared/release/release-actions';
import { SendToRequester } from '../../../shared/release/send-to-requester';
import '../../../shared/release/release.css';
import { timeOfDayText } from '../../../domain/time-text';
import { ConfirmDialog } from '../../../shared/ui/confirm-dialog';
import {
  NO_RELEASABLE_FILES,
  REVOKE_QUESTION,
  assembleDataOf,
  fileMarks,
  packageActions,
  packageRow,
  type PackageSource,
  type ReleasableSource,
} from './release-rows';
import type { AppealSource } from './request-data';
import type { FeeRowSource } from './fee-rows';

interface ReleaseSectionProps {
  requestId: string;
  packages: readonly PackageSource[];
  files: readonly ReleasableSource[];
  fees: readonly FeeRowSource[];
  appeals: readonly AppealSource[];
  requesterEmail: string;
  zone: string | null;
  now: Date;
  disabled: boolean;
  canRelease: boolean;
  canRevoke: boolean;
  /** Runs one page action under the page's busy flag, then reloads the page. */
  run: (action: () => Promise<void>) => Promise<boolean>;
  /** Reloads the page after a widget acted on its own. */
  refresh: () => void;
}

export function ReleaseSection({
  requestId,
  packages,
  files,
  fees,
  appeals,
  requesterEmail,
  zone,
  now,
  disabled,
  canRelease,
  canRevoke,
  run,
  refresh,
}: ReleaseSectionProps) {
  const time = (instant: string | null | undefined) => timeOfDayText(instant, zone);
  const [deliveredTo, setDeliveredTo] = useState(requesterEmail);
  const [revoking, setRevoking] = useState<string | null>(null);
  // A fresh form after each package clears the selection and the fee choice.
  const [formKey, setFormKey] = useState(0);
  const assembleData = useMemo(
    () => assembleDataOf({ files, fees, appeals, packages }),
    [files, fees, appeals, packages],
  );
  const rights = { release: canRelease, revoke: canRevoke };
  const showActions = canRelease || canRevoke;

  const openDownloads = (releaseId: string) =>
    void run(async () => {
      for (const url of await releaseDownloadUrls(releaseId)) {
        window.open(url, '_blank', 'noopener,noreferrer');
      }
    });

  return (
    <section id="rd-release" className="rd-section card card-pad" aria-labelledby="rd-release-h">
      <h2 id="rd-release-h">Release &amp; delivery</h2>
      {packages.length > 0 ? (
        <ScrollRegion label="Release packages">
          <table className="table">
            <thead>
              <tr>
                <th scope="col">Files</th>
                <th scope="col">Status</th>
                <th scope="col">Delivered to</th>
                <th scope="col">Sent</th>
                <th scope="col">Expires</th>
                <th scope="col">Downloads</th>
                {showActions ? <th scope="col">Actions</th> : null}
              </tr>
            </thead>
            <tbody>
              {packages.map((pkg) => {
                const row = packageRow(pkg, now, time);
                const actions = packageActions(pkg, rights);
                return (
                  <tr key={row.id}>
                    <td className="mono">{row.fileCount}</td>
                    <td>{row.status}</td>
                    <td>{row.deliveredTo}</td>
                    <td className="mono">{row.sent}</td>
                    <td className="mono">{row.expires}</td>
                    <td className="mono">{row.downloads}</td>
                    {showActions ? (
                      <td>
                        <div className="rd-release-actions">
                          {actions.includes('send') ? (
                            <SendToRequester
                              compact
                              releaseId={pkg.id}
                              delivered={pkg.status === 'sent' || pkg.status === 'downloaded'}
                              defaultEmail={pkg.deliveredTo || deliveredTo}
                              onDelivered={refresh}
                            />
                          ) : null}
                          {actions.includes('mark-sent') ? (
                            <button
                              type="button"
                              className="btn btn-sm"
                              disabled={disabled}
                              onClick={() =>
                                void run(() => deliverRelease(pkg.id, 'secure', deliveredTo))
                              }
                            >
                              Mark sent
                            </button>
                          ) : null}
                          {actions.includes('download') ? (
                            <button
                              type="button"
                              className="btn btn-sm"
                              disabled={disabled}
                              onClick={() => openDownloads(pkg.id)}
                            >
                              Download link
                            </button>
                          ) : null}
                          {actions.includes('publish') || actions.includes('unpublish') ? (
                            <button
                              type="button"
                              className="btn btn-sm"
                              disabled={disabled}
                              onClick={() =>
                                void run(() => publishRelease(pkg.id, !pkg.publishedToLibrary))
                              }
                            >
                              {pkg.publishedToLibrary
                                ? 'Remove from reading room'
                                : 'Publish to reading room'}
                            </button>
                          ) : null}
                          {actions.includes('revoke') ? (
                            <button
                              type="button"
                              className="btn btn-sm"
                              disabled={disabled}
                              onClick={() => setRevoking(pkg.id)}
                            >
                              Revoke
                            </button>
                          ) : null}
                        </div>
                      </td>
                    ) : null}
                  </tr>
                );
              })}
            </tbody>
          </table>
        </ScrollRegion>
      ) : null}
      <h3>Select files for a new release package</h3>
      {canRelease ? (
        <AssembleReleaseForm
          key={formKey}
          requestId={requestId}
          data={assembleData}
          defaultDeliveredTo={requesterEmail}
          deliveredTo={deliveredTo}
          onDeliveredToChange={setDeliveredTo}
          emptyText={NO_RELEASABLE_FILES}
          disabled={disabled}
          onAssembled={() => {
            setFormKey((k) => k + 1);
            refresh();
          }}
        />
      ) : files.length === 0 ? (
        <p>{NO_RELEASABLE_FILES}</p>
      ) : (
        <ul>
          {files.map((file) => (
            <li key={file.id}>
              {file.name}
              {fileMarks(file).map((mark) => (
                <span key={mark} className="rd-mark">
                  {mark}
                </span>
              ))}
            </li>
          ))}
        </ul>
      )}
      {revoking ? (
        <ConfirmDialog
          title="Revoke release package"
          question={REVOKE_QUESTION}
          confirmLabel="Revoke"
          onCancel={() => setRevoking(null)}
          onConfirm={() => {
            const id = revoking;
            setRevoking(null);
            void run(() => revokeRelease(id));
          }}
        />
      ) : null}
    </section>
  );
}
