/**
 * The page an outside appeals officer's link opens: redeem the link (bound to
 * this browser), ask for the mailed code on another browser, show the appeal,
 * and record the determination with a second mailed code.
 */
import { useEffect, useRef, useState } from 'react';
import { mutation, publicClient, type MutationArgs } from '../../shared/data/client';
import { friendlyError } from '../../shared/data/errors';
import { Banner } from '../../shared/ui/banner';
import {
  CONTESTED_LABELS,
  DETERMINATION_LABELS,
  FILE_DECISION_LABELS,
  SESSION_KEY,
  decidedFiles,
  decisionProblem,
  deviceCookie,
  deviceSecretFromCookie,
  guestRecord,
  labelOf,
  newDeviceSecret,
  parseGuestReply,
  type GuestRecord,
} from './guest-appeal-record';
import './release-pages.css';

type PageState = 'redeeming' | 'open' | 'reconfirm' | 'denied';

function deviceSecret(): string {
  try {
    const existing = deviceSecretFromCookie(document.cookie);
    if (existing) return existing;
    const fresh = newDeviceSecret((b) => crypto.getRandomValues(b));
    document.cookie = deviceCookie(fresh);
    return fresh;
  } catch {
    return newDeviceSecret((b) => crypto.getRandomValues(b));
  }
}

function storedToken(): string | null {
  try {
    return sessionStorage.getItem(SESSION_KEY);
  } catch {
    return null;
  }
}

function storeToken(token: string | null) {
  try {
    if (token) sessionStorage.setItem(SESSION_KEY, token);
    else sessionStorage.removeItem(SESSION_KEY);
  } catch {
    // storage refused: the session lasts for this page only
  }
}

async function guestCall(args: MutationArgs<'magicLinkGuest'>) {
  const answer = await mutation('magicLinkGuest', publicClient())(args);
  const first = answer.errors?.[0];
  if (first) throw new Error(typeof first.message === 'string' ? first.message : 'request failed');
  return parseGuestReply(answer.data);
}

const TODAY = () => {
  const d = new Date();
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
};

export default function GuestAppealPage({
  sid,
  redeemSecret,
}: {
  sid: string;
  redeemSecret: string;
}) {
  const [state, setState] = useState<PageState>('redeeming');
  const [token, setToken] = useState<string | null>(null);
  const [record, setRecord] = useState<GuestRecord | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [code, setCode] = useState('');
  const [mismatch, setMismatch] = useState(false);
  const [busy, setBusy] = useState(false);
  const [form, setForm] = useState<{ kind: string; reason: string; date: string } | null>(null);
  const [codeSent, setCodeSent] = useState(false);
  const [decisionCode, setDecisionCode] = useState('');
  const [decisionDate, setDecisionDate] = useState('');
  const started = useRef(false);

  const readAppeal = async (sessionToken: string) => {
    const reply = await guestCall({
      op: 'getAppeal',
      token: sessionToken,
      deviceSecret: deviceSecret(),
    });
    const read = guestRecord(reply);
    if (!read) throw new Error('request failed');
    setRecord(read);
    setToken(sessionToken);
    setState('open');
  };

  const opened = async (reply: Record<string, unknown>) => {
    if (reply.result === 'open' && typeof reply.token === 'string') {
      storeToken(reply.token);
      await readAppeal(reply.token);
      return true;
    }
    return false;
  };

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    (async () => {
      const kept = storedToken();
      if (kept && (!sid || !redeemSecret)) return readAppeal(kept);
      if (!sid || !redeemSecret) return setState('denied');
      const reply = await guestCall({
        op: 'redeem',
        token: sid,
        redeemSecret,
        deviceSecret: deviceSecret(),
      });
      if (await opened(reply)) return;
      setState(reply.result === 'reconfirm-required' ? 'reconfirm' : 'denied');
    })().catch(() => setState('denied'));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const confirmDevice = async () => {
    setBusy(true);
    setError(null);
    try {
      const reply = await guestCall({
        op: 'redeem',
        token: sid,
        redeemSecret,
        deviceSecret: deviceSecret(),
        phase: 'confirm-device',
        reconfirmCode: code.trim(),
      });
      if (await opened(reply)) {
        setCode('');
      } else if (reply.result === 'reconfirm-required') {
        setMismatch(true);
      } else {
        setState('denied');
      }
    } catch {
      setError('Confirmation failed. Request a new link if this persists.');
    } finally {
      setBusy(false);
    }
  };

  const requestCode = async () => {
    if (!token) return;
    setBusy(true);
    setError(null);
    try {
      const reply = await guestCall({
        op: 'determine',
        token,
        deviceSecret: deviceSecret(),
        phase: 'request-code',
      });
      if (reply.result !== 'code-sent') throw new Error('could not send confirmation code');
      setCodeSent(true);
    } catch {
      setError('Could not send the confirmation code. Try again shortly.');
    } finally {
      setBusy(false);
    }
  };

  const submit = async () => {
    if (!form || !token) return;
    const problem = decisionProblem({ ...form, date: decisionDate });
    if (problem) return setError(problem);
    setBusy(true);
    setError(null);
    try {
      const reply = await guestCall({
        op: 'determine',
        token,
        deviceSecret: deviceSecret(),
        phase: 'submit',
        reconfirmCode: decisionCode.trim(),
        determinationKind: form.kind,
        determinationReason: form.reason.trim(),
        determinedAt: decisionDate,
      });
      if (reply.result !== 'determined') throw new Error('determination failed');
      await readAppeal(token);
      setForm(null);
      setCodeSent(false);
      setDecisionCode('');
    } catch (e) {
      setError(friendlyError(e));
    } finally {
      setBusy(false);
    }
  };

  const endSession = () => {
    storeToken(null);
    setToken(null);
    setRecord(null);
    setState('denied');
  };

  const appeal = record?.appeal;
  const files = record ? decidedFiles(record.files) : [];
  return (
    <div className="release-page guest-page" lang="en">
      <header className="release-page-masthead">
        <p className="release-page-kicker">Tavrimo</p>
        <h1>Appeal review</h1>
      </header>
      {error ? (
        <Banner tone="over" title="Something went wrong">
          {error}
        </Banner>
      ) : null}
      <main className="release-page-body">
        {state === 'redeeming' ? <p role="status">Opening the appeal record…</p> : null}
        {state === 'denied' ? (
          <section className="card card-pad" aria-labelledby="guest-denied-h">
            <h2 id="guest-denied-h">This link can&apos;t be opened</h2>
            <p>
              This review link is invalid, expired, or has been turned off. If you think this is a
              mistake, ask the agency to send you a new link — for security, links can&apos;t be
              extended, only re-sent.
            </p>
          </section>
        ) : null}
        {state === 'reconfirm' ? (
          <section className="card card-pad" aria-labelledby="guest-verify-h">
            <h2 id="guest-verify-h">Verify it&apos;s you</h2>
            <p>
              This link was first opened on a different device. To protect the appeal record, we
              emailed a six-digit code to the address the agency invited. Enter it here to open the
              record on this device.
            </p>
            <details>
              <summary>Why we&apos;re asking for a code</summary>
              <p>
                A link that gets forwarded won&apos;t open the record on a new device without this
                code — so only the person the agency invited can read the appeal.
              </p>
            </details>
            <form
              onSubmit={(e) => {
                e.preventDefault();
                void confirmDevice();
              }}
            >
              <label htmlFor="guest-device-code">Code we emailed you</label>
              <input
                id="guest-device-code"
                className="input"
                inputMode="numeric"
                autoComplete="one-time-code"
                value={code}
                onChange={(e) => setCode(e.target.value)}
              />
              {mismatch ? (
                <p role="alert">That code did not match. Check the email and try again.</p>
              ) : null}
              <button type="submit" className="btn btn-primary" disabled={busy || !code.trim()}>
                Continue
              </button>
            </form>
          </section>
        ) : null}
        {state === 'open' && appeal ? (
          <section className="card card-pad" aria-labelledby="guest-appeal-h">
            <h2 id="guest-appeal-h">
              {record?.request?.displayId ?? appeal.requestId} ·{' '}
              {appeal.contested ? labelOf(CONTESTED_LABELS, appeal.contested) : 'Appeal'}
            </h2>
            <p>
              appeal received {appeal.receivedAt ?? '—'} · {appeal.status ?? '—'}
              {appeal.appellant ? ` · filed by ${appeal.appellant}` : ''}
            </p>
            {appeal.basisText ? (
              <>
                <h3>Why they&apos;re appealing</h3>
                <blockquote>{appeal.basisText}</blockquote>
              </>
            ) : null}
            <h3>The request</h3>
            <p>
              {record?.request?.requesterName ?? '—'}:{' '}
              {record?.request?.sourceText ?? '(request body unavailable)'}
            </p>
            <h3>Records and decisions so far</h3>
            <p className="release-page-note">
              You can see each record&apos;s decision and, when something was withheld, the reason
              from §87(2). The actual file contents are not delivered through this link. (POL
              §87(2))
            </p>
            {files.length === 0 ? (
              <p>No decided records on this request yet.</p>
            ) : (
              <table className="table">
                <thead>
                  <tr>
                    <th scope="col">File</th>
                    <th scope="col">Decision</th>
                    <th scope="col">Reason withheld</th>
                    <th scope="col">Decided by</th>
                  </tr>
                </thead>
                <tbody>
                  {files.map((f) => (
                    <tr key={f.id}>
                      <td>{f.name}</td>
                      <td>{labelOf(FILE_DECISION_LABELS, f.state)}</td>
                      <td>{f.exemptions.length ? f.exemptions.join(', ') : '—'}</td>
                      <td>{f.decidedBy ?? '—'}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
            {appeal.status === 'determined' ? (
              <p className="guest-decision">
                {labelOf(DETERMINATION_LABELS, appeal.determinationKind)} · {appeal.determinedAt} —{' '}
                {appeal.determinationReason}
              </p>
            ) : form ? (
              <form
                className="release-assemble"
                aria-label="Make a decision"
                noValidate
                onSubmit={(e) => {
                  e.preventDefault();
                  void submit();
                }}
              >
                <h3>Make a decision</h3>
                <p>
                  Recording a decision needs an emailed code — the one legal action this link
                  performs gets its own extra check.
                </p>
                <label htmlFor="guest-kind">Your decision *</label>
                <select
                  id="guest-kind"
                  className="input"
                  value={form.kind}
                  onChange={(e) => setForm({ ...form, kind: e.target.value })}
                >
                  <option value="">choose…</option>
                  <option value="affirmed">Keep the denial</option>
                  <option value="reversed">Overturn — release the records</option>
                  <option value="partial">Release some</option>
                </select>
                <label htmlFor="guest-date">Decision date *</label>
                <input
                  id="guest-date"
                  type="date"
                  className="input"
                  value={decisionDate}
                  onChange={(e) => setDecisionDate(e.target.value)}
                />
                <label htmlFor="guest-reason">Explain your decision (required by law) *</label>
                <textarea
                  id="guest-reason"
                  className="input"
                  aria-describedby="guest-reason-hint"
                  value={form.reason}
                  onChange={(e) => setForm({ ...form, reason: e.target.value })}
                />
                <p id="guest-reason-hint" className="release-page-note">
                  Be specific enough that the explanation supports your determination on the record
                  — name the records and the basis for each, not just the outcome.
                </p>
                {codeSent ? (
                  <>
                    <label htmlFor="guest-decision-code">Code we emailed you *</label>
                    <input
                      id="guest-decision-code"
                      className="input"
                      inputMode="numeric"
                      autoComplete="one-time-code"
                      value={decisionCode}
                      onChange={(e) => setDecisionCode(e.target.value)}
                    />
                    <button
                      type="submit"
                      className="btn btn-primary"
                      disabled={busy || !form.kind || !form.reason.trim() || !decisionCode.trim()}
                    >
                      Submit my decision
                    </button>
                  </>
                ) : (
                  <button
                    type="button"
                    className="btn btn-primary"
                    disabled={busy}
                    onClick={() => void requestCode()}
                  >
                    Email me a confirmation code
                  </button>
                )}
                <button
                  type="button"
                  className="btn"
                  onClick={() => {
                    setForm(null);
                    setError(null);
                    setCodeSent(false);
                  }}
                >
                  Cancel
                </button>
              </form>
            ) : (
              <button
                type="button"
                className="btn btn-primary"
                onClick={() => {
                  setError(null);
                  setCodeSent(false);
                  if (!decisionDate) setDecisionDate(TODAY());
                  setForm({ kind: '', reason: '', date: '' });
                }}
              >
                Make a decision…
              </button>
            )}
          </section>
        ) : null}
      </main>
      <footer className="release-page-footer">
        <p>Secure link — works only on this device, for this one appeal.</p>
        {token ? (
          <button type="button" className="btn btn-sm" onClick={endSession}>
            End session
          </button>
        ) : null}
      </footer>
    </div>
  );
}
