import { useCallback, useEffect, useRef, useState } from 'react';
import { useBridge } from '../../shared/host/bridge-context';
import {
  ALREADY_UPLOADED_NOTE,
  addDetected,
  checkedRow,
  FOLDER_REFUSED,
  isFinished,
  isUploadable,
  messageOr,
  pendingCount,
  pickedPath,
  UPLOAD_FAILED_NOTE,
  type DetectedFile,
  type UploadTarget,
} from './rows';
import { backendWatchedFolderData, type WatchedFolderData } from './watched-folder-data';
import { pauseFor, readHashed, readWhenSettled, SETTLE_PAUSE_MS } from './settle';

const PICKER_TITLE = 'Choose the folder to watch for new files';

const STATUS_TEXT: Partial<Record<DetectedFile['status'], string>> = {
  detected: 'Checking…',
  duplicate: 'Already uploaded — skipped',
  uploading: 'Uploading…',
  done: 'Uploaded',
  failed: 'Failed',
  skipped: 'Skipped',
};

export interface WatchedFolderPanelProps {
  backendConfigured: boolean;
  data?: WatchedFolderData;
  /** The wait between two reads of a file still being written. */
  settlePause?: () => Promise<void>;
}

const defaultSettlePause = pauseFor(SETTLE_PAUSE_MS);

/** The floating panel that offers files arriving in the watched folder for upload. */
export default function WatchedFolderPanel({
  backendConfigured,
  data = backendWatchedFolderData,
  settlePause = defaultSettlePause,
}: WatchedFolderPanelProps) {
  const bridge = useBridge();
  const [folder, setFolder] = useState<string | null>(null);
  const [rows, setRowsState] = useState<DetectedFile[]>([]);
  const [targets, setTargets] = useState<UploadTarget[]>([]);
  const [open, setOpen] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const known = useRef(new Set<string>());
  const rowsRef = useRef<DetectedFile[]>([]);

  const setRows = useCallback((next: (rows: DetectedFile[]) => DetectedFile[]) => {
    rowsRef.current = next(rowsRef.current);
    setRowsState(rowsRef.current);
  }, []);
  const patchRow = useCallback(
    (id: string, patch: (r: DetectedFile) => DetectedFile) =>
      setRows((rs) => rs.map((r) => (r.id === id ? patch(r) : r))),
    [setRows],
  );

  const reloadTargets = useCallback(async () => {
    try {
      setTargets(await data.targets());
    } catch {
      // keep the previous targets
    }
  }, [data]);

  useEffect(() => {
    if (!bridge.isDesktop) return undefined;
    let live = true;
    bridge.getWatchedFolder().then((f) => live && setFolder(f));
    return () => {
      live = false;
    };
  }, [bridge]);

  useEffect(() => {
    if (!bridge.isDesktop || !backendConfigured || !folder) return undefined;
    return bridge.onWatchedFile(async ({ path, name }) => {
      setOpen(true);
      const { rows: next, added } = addDetected(rowsRef.current, path, name);
      if (!added) return;
      setRows(() => next);
      try {
        known.current = await data.knownHashes();
      } catch {
        // keep the old set
      }
      let hash: string | null = null;
      try {
        hash = (await readWhenSettled(() => bridge.readWatchedFile(path), settlePause)).hash;
      } catch {
        hash = null;
      }
      patchRow(path, (r) => checkedRow(r, hash, known.current, rowsRef.current));
      void reloadTargets();
    });
  }, [bridge, backendConfigured, folder, data, patchRow, reloadTargets, setRows, settlePause]);

  if (!bridge.isDesktop) return null;

  const chooseFolder = async () => {
    setError(null);
    const chosen = pickedPath(await bridge.pickDirectory(PICKER_TITLE));
    if (!chosen) return;
    try {
      await bridge.setWatchedFolder(chosen);
      setFolder(chosen);
      setOpen(true);
      void reloadTargets();
    } catch (e) {
      setError(messageOr(e, FOLDER_REFUSED));
    }
  };

  const stopWatching = async () => {
    await bridge.clearWatchedFolder();
    setFolder(null);
    setRows(() => []);
  };

  const uploadSelected = async () => {
    setError(null);
    const chosen = rowsRef.current.filter(isUploadable);
    for (const row of chosen) {
      const target = targets.find((t) => t.workOrderId === row.targetWorkOrderId);
      if (!target) continue;
      patchRow(row.id, (r) => ({ ...r, status: 'uploading' }));
      try {
        // The hash sent is that of the bytes sent: the file may have changed since the check.
        const file = await readHashed(() => bridge.readWatchedFile(row.path));
        if (file.hash !== row.contentHash && known.current.has(file.hash)) {
          patchRow(row.id, (r) => ({
            ...r,
            status: 'duplicate',
            contentHash: file.hash,
            note: ALREADY_UPLOADED_NOTE,
          }));
          continue;
        }
        await data.upload(target, row.name, file.bytes, file.contentType, file.hash);
        known.current.add(file.hash);
        patchRow(row.id, (r) => ({ ...r, status: 'done', contentHash: file.hash }));
      } catch (e) {
        patchRow(row.id, (r) => ({
          ...r,
          status: 'failed',
          note: messageOr(e, UPLOAD_FAILED_NOTE),
        }));
      }
    }
  };

  const pending = pendingCount(rows);
  return (
    <div className="wf-root">
      <button
        type="button"
        className="wf-toggle"
        aria-expanded={open}
        onClick={() => setOpen((v) => !v)}
      >
        Watched folder
        {pending > 0 ? <span className="wf-badge">{pending}</span> : null}
      </button>
      {open ? (
        <section className="wf-panel" aria-label="Watched folder auto-ingest">
          <div className="wf-head">
            <h2>Watched folder</h2>
            <button
              type="button"
              className="btn btn-quiet btn-sm"
              aria-label="Close watched folder panel"
              onClick={() => setOpen(false)}
            >
              ×
            </button>
          </div>
          {folder ? (
            <div className="wf-folder">
              <p>
                Watching <code title={folder}>{folder}</code>
              </p>
              <div className="actions">
                <button type="button" className="btn btn-sm" onClick={() => void chooseFolder()}>
                  Change folder
                </button>
                <button
                  type="button"
                  className="btn btn-quiet btn-sm"
                  onClick={() => void stopWatching()}
                >
                  Stop watching
                </button>
              </div>
            </div>
          ) : (
            <div className="wf-folder">
              <p>
                Choose a folder (for example a network “scans” share). New files dropped there
                appear here to attach to a request.
              </p>
              <button
                type="button"
                className="btn btn-primary btn-sm"
                onClick={() => void chooseFolder()}
              >
                Choose folder
              </button>
            </div>
          )}
          {error ? (
            <p className="wf-error" role="alert">
              {error}
            </p>
          ) : null}
          {rows.length > 0 ? (
            <ul className="wf-list">
              {rows.map((r) => (
                <li key={r.id} className={`wf-item wf-item-${r.status}`}>
                  <span className="wf-name" title={r.path}>
                    {r.name}
                  </span>
                  <span className="wf-status">
                    {r.status === 'ready' ? (
                      <>
                        <select
                          aria-label={`Attach ${r.name} to request`}
                          value={r.targetWorkOrderId ?? ''}
                          onChange={(e) =>
                            patchRow(r.id, (row) => ({
                              ...row,
                              targetWorkOrderId: e.target.value || undefined,
                            }))
                          }
                        >
                          <option value="">Choose a request…</option>
                          {targets.map((t) => (
                            <option key={t.workOrderId} value={t.workOrderId}>
                              {t.requestSubtitle
                                ? `${t.requestLabel} — ${t.requestSubtitle}`
                                : t.requestLabel}
                            </option>
                          ))}
                        </select>
                        <button
                          type="button"
                          className="btn btn-quiet btn-sm"
                          onClick={() => patchRow(r.id, (row) => ({ ...row, status: 'skipped' }))}
                        >
                          Skip
                        </button>
                      </>
                    ) : (
                      <span
                        title={
                          r.status === 'duplicate' || r.status === 'failed' ? r.note : undefined
                        }
                      >
                        {STATUS_TEXT[r.status]}
                      </span>
                    )}
                  </span>
                </li>
              ))}
            </ul>
          ) : folder ? (
            <p className="wf-empty">No new files yet.</p>
          ) : null}
          {rows.length > 0 ? (
            <div className="wf-foot actions">
              <button
                type="button"
                className="btn btn-primary btn-sm"
                disabled={!rows.some(isUploadable)}
                onClick={() => void uploadSelected()}
              >
                Upload selected
              </button>
              <button
                type="button"
                className="btn btn-quiet btn-sm"
                onClick={() => setRows((rs) => rs.filter((x) => !isFinished(x)))}
              >
                Clear finished
              </button>
            </div>
          ) : null}
        </section>
      ) : null}
    </div>
  );
}
