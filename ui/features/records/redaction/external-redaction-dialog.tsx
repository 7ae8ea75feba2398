/**
 * Blacking out in another program: download the original, upload the
 * blacked-out result, and sign the statement that the removal is real. The
 * server accepts only a PDF of page pictures or a PNG, and checks it.
 */
import { useState } from 'react';
import { ATTESTATION_STATEMENT, externalCopy, isVideo, type ExternalChoice } from './external-copy';
import {
  defaultRedactionOps,
  fetchRedactionSource,
  saveRedactedCopy,
  sha256Hex,
  type RedactionOps,
} from './redaction-backend';
import { friendlyError } from '../../../shared/data/errors';
import './redaction.css';

export interface ExternalRedactionDialogProps {
  fileNodeId: string;
  fileName: string;
  contentType: string;
  onClose: () => void;
  onSaved: () => void;
  ops?: RedactionOps;
}

export function ExternalRedactionDialog(props: ExternalRedactionDialogProps) {
  const { fileNodeId, fileName, contentType, onClose, onSaved } = props;
  const [ops] = useState<RedactionOps>(() => props.ops ?? defaultRedactionOps());
  const [downloading, setDownloading] = useState(false);
  const [sourceHash, setSourceHash] = useState<string | null>(null);
  const [choice, setChoice] = useState<ExternalChoice | null>(null);
  const [choiceError, setChoiceError] = useState<string | null>(null);
  const [confirmed, setConfirmed] = useState(false);
  const [tool, setTool] = useState('');
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const video = isVideo(fileName, contentType);

  const download = async () => {
    setDownloading(true);
    setError(null);
    try {
      const source = await fetchRedactionSource(fileNodeId, ops);
      setSourceHash(await sha256Hex(source.bytes));
      const url = URL.createObjectURL(
        new Blob([source.bytes.slice()], { type: source.contentType }),
      );
      const link = document.createElement('a');
      link.href = url;
      link.download = fileName;
      link.click();
      setTimeout(() => URL.revokeObjectURL(url), 0);
    } catch (e) {
      setError(friendlyError(e));
    } finally {
      setDownloading(false);
    }
  };

  const choose = async (file: File | undefined) => {
    setChoiceError(null);
    setChoice(null);
    if (!file) return;
    if (isVideo(file.name, file.type)) {
      setChoiceError(
        'Video redaction is not supported — video is review / release / withhold only. Choose the non-video redacted artifact.',
      );
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    setChoice({ name: file.name, type: file.type, bytes, contentHash: await sha256Hex(bytes) });
  };

  const save = async () => {
    setSaving(true);
    setError(null);
    try {
      const copy = externalCopy({
        originalId: fileNodeId,
        originalName: fileName,
        choice,
        confirmed,
        tool,
        sourceContentHash: sourceHash,
      });
      await saveRedactedCopy(copy, ops);
      onSaved();
      onClose();
    } catch (e) {
      setError(friendlyError(e));
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="redaction-backdrop">
      <div
        className="redaction-dialog redaction-external"
        role="dialog"
        aria-modal="true"
        aria-labelledby="external-title"
      >
        {video ? (
          <>
            <h2 id="external-title">Video can&apos;t be blacked out</h2>
            <p>Video can only be released or kept private. This file can&apos;t be blacked out.</p>
            <footer className="redaction-footer">
              <button type="button" className="btn" onClick={onClose}>
                Close
              </button>
            </footer>
          </>
        ) : (
          <>
            <header className="redaction-header">
              <h2 id="external-title">Black out in another program · {fileName}</h2>
              <span className="pill pill-warn">Done outside the app</span>
            </header>
            {error && (
              <div className="banner banner-error" role="alert">
                <strong>Something went wrong</strong> {error}
              </div>
            )}
            <ol>
              <li>
                <h3>1 · Download the file</h3>
                <p>Downloading the original is recorded.</p>
                <button
                  type="button"
                  className="btn"
                  disabled={downloading}
                  onClick={() => void download()}
                >
                  {downloading ? 'Opening the file…' : sourceHash ? 'Download again' : 'Download'}
                </button>{' '}
                {sourceHash && !downloading && <span role="status">Downloaded.</span>}
              </li>
              <li>
                <h3>2 · Upload the blacked-out copy</h3>
                <p>Save it as a PDF of page pictures (no text layer) or as a PNG picture.</p>
                <label>
                  Blacked-out copy{' '}
                  <input
                    type="file"
                    accept="application/pdf,image/png,.pdf,.png"
                    onChange={(e) => void choose(e.target.files?.[0])}
                  />
                </label>
                {choiceError && (
                  <p className="redaction-warning" role="alert">
                    {choiceError}
                  </p>
                )}
                {choice && (
                  <p>
                    Selected: {choice.name} ({choice.bytes.length.toLocaleString('en-US')} bytes)
                  </p>
                )}
              </li>
              <li>
                <h3>3 · Confirm</h3>
                <label className="redaction-attest">
                  <input
                    type="checkbox"
                    checked={confirmed}
                    onChange={(e) => setConfirmed(e.target.checked)}
                  />{' '}
                  {ATTESTATION_STATEMENT}
                </label>
                <label>
                  Which program did you use? (optional){' '}
                  <input
                    type="text"
                    value={tool}
                    placeholder="e.g. Adobe Acrobat"
                    onChange={(e) => setTool(e.target.value)}
                  />
                </label>
              </li>
            </ol>
            <footer className="redaction-footer">
              <button type="button" className="btn" onClick={onClose} disabled={saving}>
                Cancel
              </button>
              <button
                type="button"
                className="btn btn-primary"
                disabled={saving || !choice || !confirmed}
                onClick={() => void save()}
              >
                {saving ? 'Saving…' : 'Save blacked-out copy'}
              </button>
            </footer>
          </>
        )}
      </div>
    </div>
  );
}
