/**
 * "Confirm it's you": the person at a shared computer ticks that they are the signed-in user,
 * the session is checked for a live access token, and only then does the action run.
 */
import { fetchAuthSession, getCurrentUser } from 'aws-amplify/auth';
import { useRef, useState } from 'react';
import { friendlyError } from '../data/errors';
import { Modal } from '../ui/modal';
import {
  confirmationLead,
  GUARDED_PHRASES,
  type ConfirmationReason,
  type GuardedAction,
} from './shared-desk';

/** Whether the current sign-in still holds an access token (reads the user first, as sign-in does). */
export async function sessionIsLive(): Promise<boolean> {
  try {
    await getCurrentUser();
    const { tokens } = await fetchAuthSession();
    return !!tokens?.accessToken;
  } catch {
    return false;
  }
}

export function ConfirmIdentityPanel({
  action,
  reasons,
  onContinue,
  onCancel,
  checkSession = sessionIsLive,
}: {
  action: GuardedAction;
  reasons: readonly ConfirmationReason[];
  onContinue: () => Promise<void>;
  onCancel: () => void;
  checkSession?: () => Promise<boolean>;
}) {
  const [ticked, setTicked] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [confirming, setConfirming] = useState(false);
  const inFlight = useRef(false);

  const confirm = async () => {
    if (inFlight.current) return;
    if (!ticked) {
      setMessage("Tick the box to confirm it's you before continuing.");
      return;
    }
    inFlight.current = true;
    setConfirming(true);
    setMessage(null);
    try {
      if (!(await checkSession())) {
        setMessage('Your session has expired — please sign in again.');
        return;
      }
      setTicked(false);
      await onContinue();
    } catch (e) {
      setMessage(friendlyError(e));
    } finally {
      inFlight.current = false;
      setConfirming(false);
    }
  };

  return (
    <Modal
      title={
        <>
          <span aria-hidden="true">Confirm it&apos;s you</span>
          <span className="visually-hidden">Confirm your identity</span>
        </>
      }
      onClose={() => !confirming && onCancel()}
    >
      <p>
        {confirmationLead(reasons)} Confirm you are the signed-in user before you{' '}
        {GUARDED_PHRASES[action]}.
      </p>
      <label className="rv-check">
        <input
          type="checkbox"
          checked={ticked}
          disabled={confirming}
          onChange={(e) => setTicked(e.target.checked)}
        />{' '}
        I confirm I am the signed-in user performing this action.
      </label>
      <div role="alert">{message ? <p className="form-error">{message}</p> : null}</div>
      <div className="actions">
        <button
          type="button"
          className="btn btn-primary"
          disabled={confirming}
          onClick={() => void confirm()}
        >
          Confirm &amp; continue
        </button>
        <button type="button" className="btn btn-quiet" disabled={confirming} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </Modal>
  );
}
