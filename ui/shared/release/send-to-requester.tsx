/** "Send to requester": delivers a package by status-page mail or one-click link. */
import { useId, useState } from 'react';
import { deliverRelease, type DeliveryMode } from './release-actions';

interface SendToRequesterProps {
  releaseId: string;
  delivered: boolean;
  defaultEmail: string;
  compact?: boolean;
  onDelivered: () => void;
}

export function SendToRequester({
  releaseId,
  delivered,
  defaultEmail,
  compact,
  onDelivered,
}: SendToRequesterProps) {
  const [open, setOpen] = useState(false);
  const [mode, setMode] = useState<DeliveryMode>(delivered ? 'portal' : 'secure');
  const [email, setEmail] = useState(defaultEmail);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [done, setDone] = useState(false);
  const id = useId();

  if (!open) {
    return (
      <button
        type="button"
        className={compact ? 'btn btn-sm' : 'btn'}
        onClick={() => {
          setOpen(true);
          setDone(false);
          setError(null);
        }}
      >
        Send to requester
      </button>
    );
  }
  if (done) {
    return (
      <div className="release-send" role="status">
        <p>The records were delivered to the requester.</p>
        <button type="button" className="btn btn-sm" onClick={() => setOpen(false)}>
          Close
        </button>
      </div>
    );
  }
  const send = async () => {
    setBusy(true);
    setError(null);
    try {
      await deliverRelease(releaseId, mode, email);
      setDone(true);
      onDelivered();
    } catch (e) {
      setError(e instanceof Error && e.message ? e.message : 'send failed');
    } finally {
      setBusy(false);
    }
  };
  return (
    <fieldset className="release-send">
      <legend>How to deliver</legend>
      <label className="release-send-mode">
        <input
          type="radio"
          name={`${id}-mode`}
          checked={mode === 'secure'}
          onChange={() => setMode('secure')}
        />{' '}
        <strong>Secure download link</strong> — Emails the requester a link to the status page,
        where they enter their confirmation number and email to download.
      </label>
      <label className="release-send-mode">
        <input
          type="radio"
          name={`${id}-mode`}
          checked={mode === 'portal'}
          disabled={!delivered}
          onChange={() => setMode('portal')}
        />{' '}
        <strong>Portal magic link</strong> —{' '}
        {delivered
          ? 'Emails the requester a one-click link straight to a review and download page — no confirmation number needed.'
          : 'Available once the records have been sent (use the secure download link first).'}
      </label>
      <label htmlFor={`${id}-email`}>Requester email{mode === 'portal' ? ' *' : ''}</label>
      <input
        id={`${id}-email`}
        type="email"
        className="input"
        value={email}
        required={mode === 'portal'}
        onChange={(e) => setEmail(e.target.value)}
      />
      {error ? (
        <p className="release-send-error" role="alert">
          {error}
        </p>
      ) : null}
      <div className="release-send-actions">
        <button type="button" className="btn btn-primary btn-sm" disabled={busy} onClick={send}>
          {busy ? 'Sending…' : 'Send'}
        </button>
        <button type="button" className="btn btn-sm" disabled={busy} onClick={() => setOpen(false)}>
          Cancel
        </button>
      </div>
    </fieldset>
  );
}
