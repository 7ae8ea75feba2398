import { useCallback, useEffect, useId, useRef, useState, type FormEvent } from 'react';
import { friendlyError } from '../../shared/data/errors';
import { Banner } from '../../shared/ui/banner';
import {
  CODE_FORMAT_MESSAGE,
  CODE_MISMATCH_MESSAGE,
  isCodeMismatch,
  normaliseCode,
  totpSetupAddress,
} from './enrollment';
import { QrCode } from './qr-code';

export interface TotpOps {
  /** A new shared secret from the user pool. */
  associate(): Promise<string>;
  userName(): Promise<string>;
  verify(code: string): Promise<void>;
  setPreferred(): Promise<void>;
}

export interface MfaEnrollmentPageProps {
  onEnrolled: () => void;
  onSignOut?: () => void;
  ops: TotpOps;
}

interface Setup {
  address: string;
  secret: string;
}

export function MfaEnrollmentPage({ onEnrolled, onSignOut, ops }: MfaEnrollmentPageProps) {
  const [setup, setSetup] = useState<Setup | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [preparing, setPreparing] = useState(true);
  const [verifying, setVerifying] = useState(false);
  const [code, setCode] = useState('');
  const mounted = useRef(true);
  const retryRef = useRef<HTMLButtonElement>(null);
  const errorId = useId();
  const headingId = useId();

  const [retrying, setRetrying] = useState(false);

  const fetchSetup = useCallback(async (): Promise<Setup> => {
    const [secret, name] = await Promise.all([ops.associate(), ops.userName()]);
    return { secret, address: totpSetupAddress(name, secret) };
  }, [ops]);

  // State is set only from the answer's callbacks, and dropped once the page is gone.
  const prepare = useCallback(
    () =>
      fetchSetup().then(
        (next) => {
          if (!mounted.current) return;
          setSetup(next);
          setPreparing(false);
          setRetrying(false);
        },
        (e: unknown) => {
          if (!mounted.current) return;
          setError(friendlyError(e));
          setPreparing(false);
          setRetrying(false);
        },
      ),
    [fetchSetup],
  );

  useEffect(() => {
    mounted.current = true;
    void prepare();
    return () => {
      mounted.current = false;
    };
  }, [prepare]);

  const retry = () => {
    setError(null);
    setPreparing(true);
    setRetrying(true);
    void prepare();
  };

  useEffect(() => {
    if (!setup && error && !preparing) retryRef.current?.focus();
  }, [setup, error, preparing]);

  const onVerify = async (e: FormEvent) => {
    e.preventDefault();
    const normalised = normaliseCode(code);
    if (!normalised) {
      setError(CODE_FORMAT_MESSAGE);
      return;
    }
    setError(null);
    setVerifying(true);
    try {
      try {
        await ops.verify(normalised);
      } catch (err) {
        if (mounted.current)
          setError(isCodeMismatch(err) ? CODE_MISMATCH_MESSAGE : friendlyError(err));
        return;
      }
      try {
        await ops.setPreferred();
      } catch (err) {
        if (mounted.current) setError(friendlyError(err));
        return;
      }
      if (mounted.current) onEnrolled();
    } finally {
      if (mounted.current) setVerifying(false);
    }
  };

  const signOut = onSignOut ? (
    <button type="button" className="btn btn-quiet" onClick={onSignOut}>
      Sign out
    </button>
  ) : null;

  return (
    <div className="auth-page">
      <section className="card card-pad mfa-card" aria-labelledby={headingId}>
        <div className="step-kicker mono step-kicker-faint">Account security</div>
        <h1 id={headingId}>Set up two-factor authentication</h1>
        <p className="step-lede">
          Your organization requires two-factor authentication. Scan the QR code with an
          authenticator app (Google Authenticator, 1Password, Authy, Microsoft Authenticator), then
          enter the 6-digit code it shows.
        </p>
        {error ? (
          <Banner tone="over" id={errorId}>
            {error}
          </Banner>
        ) : null}
        {setup ? (
          <form className="mfa-steps" onSubmit={onVerify} noValidate>
            <ol>
              <li>
                <h2>Scan with your authenticator</h2>
                <QrCode
                  text={setup.address}
                  size={180}
                  margin={2}
                  title="TOTP enrollment QR code"
                />
                <p>Can’t scan? Enter this key manually:</p>
                <code className="mono mfa-secret">{setup.secret}</code>
              </li>
              <li>
                <h2>Enter the 6-digit code</h2>
                <label className="field">
                  <span className="field-label">
                    Verification code <span className="field-hint">(from your app)</span>
                  </span>
                  <input
                    className="mono"
                    inputMode="numeric"
                    autoComplete="one-time-code"
                    maxLength={6}
                    value={code}
                    onChange={(e) => setCode(e.target.value)}
                    aria-invalid={error ? true : undefined}
                    aria-describedby={error ? errorId : undefined}
                  />
                </label>
                <div className="actions">
                  <button type="submit" className="btn btn-primary" disabled={verifying}>
                    {verifying ? 'Verifying…' : 'Verify & continue'}
                  </button>
                  {signOut}
                </div>
              </li>
            </ol>
          </form>
        ) : error || retrying ? (
          <div className="actions">
            <button
              ref={retryRef}
              type="button"
              className="btn btn-primary"
              onClick={retry}
              disabled={retrying}
            >
              {retrying ? 'Retrying…' : 'Try again'}
            </button>
            {signOut}
          </div>
        ) : (
          <p className="preparing" role="status">
            <span className="spinner" aria-hidden="true" /> Preparing setup…
          </p>
        )}
      </section>
    </div>
  );
}
