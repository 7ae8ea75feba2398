/** Storage used: where the agency's file bytes are, what is held and what auto-deletes when. */
import { useEffect, useMemo, useState } from 'react';
import { friendlyError } from '../../../shared/data/errors';
import { Banner } from '../../../shared/ui/banner';
import { InfoTip } from '../../../shared/ui/info-tip';
import { StepHeader } from '../../../shared/ui/page-parts';
import {
  custodyModeOf,
  deleteAfterDays,
  gigabytes,
  shareOf,
  summariseStorage,
  type StorageGroup,
} from '../../../domain/storage-summary';
import { loadStorageInputs, type StorageInputs } from './storage-data';
import { countOf } from '../../../domain/plural';
import './storage.css';

type Load =
  | { state: 'loading' }
  | { state: 'failed'; message: string }
  | { state: 'ready'; inputs: StorageInputs };

function GroupTable({
  title,
  gloss,
  keyLabel,
  groups,
  total,
  loading,
}: {
  title: string;
  gloss: string;
  keyLabel: string;
  groups: readonly StorageGroup[];
  total: number;
  loading: boolean;
}) {
  return (
    <section className="card card-pad storage-card" aria-label={title}>
      <h2>{title}</h2>
      <p className="field-hint">{gloss}</p>
      {loading ? (
        <p role="status">Computing…</p>
      ) : groups.length === 0 ? (
        <p>No stored files yet.</p>
      ) : (
        <table className="table">
          <thead>
            <tr>
              <th scope="col">{keyLabel}</th>
              <th scope="col">Files</th>
              <th scope="col">Storage</th>
              <th scope="col">Share</th>
            </tr>
          </thead>
          <tbody>
            {groups.map((g) => (
              <tr key={g.key}>
                <th scope="row">{g.label}</th>
                <td>{g.fileCount}</td>
                <td>{gigabytes(g.bytes)}</td>
                <td>{shareOf(g.bytes, total)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}

export default function StorageScreen() {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  useEffect(() => {
    let live = true;
    loadStorageInputs().then(
      (inputs) => live && setLoad({ state: 'ready', inputs }),
      (e: unknown) => live && setLoad({ state: 'failed', message: friendlyError(e) }),
    );
    return () => {
      live = false;
    };
  }, []);

  const inputs = load.state === 'ready' ? load.inputs : null;
  const summary = useMemo(
    () =>
      inputs
        ? summariseStorage(
            inputs.files,
            inputs.requests,
            inputs.workOrders,
            inputs.departmentNames,
            inputs.policy,
          )
        : null,
    [inputs],
  );
  const loading = load.state === 'loading';
  const mode = inputs ? custodyModeOf(inputs.policy) : 'short';
  const days = inputs ? deleteAfterDays(inputs.policy.retentionDays) : null;
  const total = summary?.totalBytes ?? 0;

  return (
    <div className="page storage-page">
      <StepHeader
        kicker={loading ? 'Calculating…' : 'Up to date'}
        title="Storage used"
        lede="Where your agency's files are stored, what is held for legal reasons, and what deletes on its own after a request closes."
      />
      {load.state === 'failed' ? (
        <Banner tone="over" title="Couldn't load storage">
          {load.message}
        </Banner>
      ) : null}
      <div className="storage-figures">
        <section className="card card-pad" aria-label="Active storage">
          <h2>Active storage</h2>
          <p className="storage-figure">{gigabytes(summary?.totalBytes ?? 0)}</p>
          <p className="field-hint">{countOf(summary?.totalFiles ?? 0, 'file', 'files')}</p>
        </section>
        <section
          className={`card card-pad${(summary?.heldBytes ?? 0) > 0 ? ' storage-held' : ''}`}
          aria-label="Held for legal reasons"
        >
          <h2>
            Held for legal reasons{' '}
            <InfoTip label="About legal holds">
              Files on a legal hold are kept until the hold is lifted — they are never auto-deleted,
              even after a request closes.
            </InfoTip>
          </h2>
          <p className="storage-figure">{gigabytes(summary?.heldBytes ?? 0)}</p>
          <p className="field-hint">won't auto-delete</p>
        </section>
      </div>

      <section className="card card-pad storage-card" aria-label="Auto-delete schedule">
        <h2>Auto-delete schedule</h2>
        <p className="field-hint">
          {mode === 'short'
            ? days !== null
              ? `Closed requests auto-delete ${days} days after closing. A legal hold pauses deletion.`
              : 'Files auto-delete after closing, but no delete-after time is set.'
            : "Your account doesn't auto-delete files with its current storage setting."}
        </p>
        {mode !== 'short' ? (
          <p>
            Auto-delete applies only when the agency's storage setting deletes files after closing.
          </p>
        ) : loading ? (
          <p role="status">Computing…</p>
        ) : days !== null && summary && summary.purgeSchedule.length > 0 ? (
          <table className="table">
            <thead>
              <tr>
                <th scope="col">Request</th>
                <th scope="col">Deletes on</th>
                <th scope="col">Files</th>
                <th scope="col">Freed</th>
                <th scope="col">Status</th>
              </tr>
            </thead>
            <tbody>
              {summary.purgeSchedule.map((e) => (
                <tr key={e.requestId} className={e.held ? 'storage-held' : undefined}>
                  <th scope="row">{e.label}</th>
                  <td>{e.held ? '—' : e.purgeAt}</td>
                  <td>{e.fileCount}</td>
                  <td>{gigabytes(e.bytes)}</td>
                  <td>
                    {e.held ? <span className="storage-badge">Legal hold</span> : 'Scheduled'}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        ) : (
          <p>
            Nothing is scheduled to delete — no closed request has a delete-after date with active
            files.
          </p>
        )}
      </section>

      <GroupTable
        title="By department"
        gloss="Which department's files take up the most space."
        keyLabel="Department"
        groups={summary?.byDepartment ?? []}
        total={total}
        loading={loading}
      />
      <GroupTable
        title="By document status"
        gloss="Where documents are in review — cleared, withheld, redacted, and the rest."
        keyLabel="Document status"
        groups={summary?.byFileState ?? []}
        total={total}
        loading={loading}
      />
      <GroupTable
        title="By request"
        gloss="The heaviest requests first — usually the body-camera ones."
        keyLabel="Request"
        groups={summary?.byRequest ?? []}
        total={total}
        loading={loading}
      />
      {summary && summary.purgedFiles > 0 ? (
        <p>
          {countOf(summary.purgedFiles, 'file', 'files')} ({gigabytes(summary.purgedBytes)}) already
          deleted — a record that they existed is kept, but the files themselves are gone and aren't
          counted in the totals above.
        </p>
      ) : null}
    </div>
  );
}
