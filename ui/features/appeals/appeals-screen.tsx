/** "Appeals": decide each appeal on time, reopen files it wins, and track the state copies. */
import { useCallback, useEffect, useState } from 'react';
import { Link } from 'react-router-dom';
import { invalidateTenant, loadTenant } from '../../shared/data/tenant-context';
import { localToday } from '../../domain/calendar-date';
import { readClockState } from '../../domain/clock-types';
import { deadlineLight } from '../../domain/deadline-light';
import { tenantCalendar, tenantTimeZone } from '../../domain/tenant-calendar';
import { instantDate } from '../../domain/time-zone';
import type { Tenant } from '../../domain/records';
import { Banner } from '../../shared/ui/banner';
import { DeadlineInstrument, Pill } from '../../shared/ui/deadline-instrument';
import { InfoTip } from '../../shared/ui/info-tip';
import { EmptyState, StepHeader } from '../../shared/ui/page-parts';
import { readSession } from '../../shared/session/read-session';
import { ConfirmDialog } from '../../shared/ui/confirm-dialog';
import { recordClockEvent } from '../../shared/data/clock-writes';
import {
  APPEAL_STATUS_LABELS,
  CONTESTED_LABELS,
  DETERMINATION_LABELS,
  appealDeterminedEvent,
  filesToRequeue,
  label,
  reopenedText,
  requeueFailureText,
  splitAppeals,
  stateCopyAddress,
  stateCopyMailto,
  type BoardAppeal,
} from './appeal-board';
import {
  inviteGuest,
  loadAppeals,
  requeueFile,
  revokeGuestLink,
  setStateCopyAddress,
  updateAppeal,
  type AppealsData,
} from './appeals-data';
import { appealFileRecord, decisionWords, reasonsWithheld } from './appeal-file-record';
import { usePersonLabel } from '../../shared/session/person-label';
import '../../shared/release/release.css';
import { may } from '../../domain/permissions';

/** A change that waits for the user's yes in the app's own dialog. */
interface PendingConfirm {
  title: string;
  question: string;
  confirmLabel: string;
  action: () => Promise<void>;
}

const PILL: Readonly<Record<string, string>> = {
  ok: 'ON TRACK',
  warn: 'DUE SOON',
  over: 'OVERDUE',
  neutral: '—',
};

export default function AppealsScreen() {
  const person = usePersonLabel();
  const [data, setData] = useState<AppealsData | null>(null);
  const [tenant, setTenant] = useState<Tenant | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [deciding, setDeciding] = useState<string | null>(null);
  const [form, setForm] = useState({ kind: '', reason: '', date: '' });
  const [reopened, setReopened] = useState<Record<string, string[]>>({});
  const [invite, setInvite] = useState<Record<string, string>>({});
  const [confirming, setConfirming] = useState<PendingConfirm | null>(null);
  const [mayChangeAddress, setMayChangeAddress] = useState(false);
  const [addressDraft, setAddressDraft] = useState<string | null>(null);

  const reload = useCallback(async () => {
    try {
      setData(await loadAppeals());
    } catch (e) {
      setError(e instanceof Error ? e.message : 'list failed');
    }
  }, []);

  useEffect(() => {
    let live = true;
    loadAppeals().then(
      (loaded) => live && setData(loaded),
      (e: unknown) => live && setError(e instanceof Error ? e.message : 'list failed'),
    );
    loadTenant()
      .then((t) => live && setTenant(t))
      .catch(() => undefined);
    readSession()
      .then((session) => live && setMayChangeAddress(may(session.roles, 'setStateCopyAddress')))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);

  const calendar = tenantCalendar(tenant);
  const zone = tenantTimeZone(tenant);
  const today = localToday();
  const tenantToday = instantDate(new Date().toISOString(), zone);
  const committeeEmail = stateCopyAddress(tenant);

  const act = async (work: () => Promise<string | null>) => {
    setBusy(true);
    setError(null);
    try {
      const note = await work();
      await reload();
      if (note) setError(note);
    } catch (e) {
      await reload();
      setError(e instanceof Error ? e.message : 'update failed');
    } finally {
      setBusy(false);
    }
  };

  const decide = (appeal: BoardAppeal) =>
    act(async () => {
      if (!form.kind) throw new Error('Choose your decision first.');
      if (!form.reason.trim())
        throw new Error('The law requires you to explain your decision in writing.');
      const request = data?.requests.find((r) => r.id === appeal.requestId);
      if (!request) throw new Error('request not found');
      const determined = appealDeterminedEvent(request.clockEventsJson, form.date, form.kind);
      if (determined) await recordClockEvent(request.id, request, determined, { calendar, zone });
      await updateAppeal({
        id: appeal.id,
        status: 'determined',
        determinationKind: form.kind,
        determinationReason: form.reason.trim(),
        determinedAt: form.date,
      });
      let failed = 0;
      const names: string[] = [];
      for (const file of filesToRequeue(appeal, form.kind, data?.files ?? [])) {
        try {
          await requeueFile(appeal.id, file.id);
          names.push(file.name ?? file.id);
        } catch {
          failed += 1;
        }
      }
      setReopened((r) => ({ ...r, [appeal.id]: [...(r[appeal.id] ?? []), ...names] }));
      setDeciding(null);
      setForm({ kind: '', reason: '', date: '' });
      return failed > 0 ? requeueFailureText(failed) : null;
    });

  if (!data) {
    return (
      <div className="page">
        <StepHeader kicker="Records work" title="Appeals" />
        {error ? (
          <Banner tone="over" title="Something went wrong">
            {error}
          </Banner>
        ) : (
          <p role="status">Loading appeals…</p>
        )}
      </div>
    );
  }
  const { open, decided } = splitAppeals(data.appeals);
  const card = (appeal: BoardAppeal) => {
    const request = data.requests.find((r) => r.id === appeal.requestId);
    const displayId = request?.displayId ?? appeal.requestId;
    const state = readClockState(request?.clockStateJson);
    const due = state?.appealDeterminationDue?.date ?? null;
    const light = deadlineLight(calendar, due, today);
    const { decided: files, pendingNames } = appealFileRecord(data.files, appeal.requestId);
    const pending = pendingNames.length;
    const links = data.links.filter((l) => l.appealId === appeal.id);
    const isOpen = appeal.status !== 'determined';
    const reopenedNames =
      reopened[appeal.id] ??
      data.files
        .filter((f) => f.reopenedByAppealId === appeal.id && f.state === 'internal_pending_review')
        .map((f) => f.name ?? f.id);
    const copies: {
      which: 'appeal' | 'determination';
      field: 'coogAppealSentAt' | 'coogDeterminationSentAt';
    }[] = [
      { which: 'appeal', field: 'coogAppealSentAt' },
      ...(isOpen
        ? []
        : [{ which: 'determination' as const, field: 'coogDeterminationSentAt' as const }]),
    ];
    return (
      <details key={appeal.id} className="card card-pad appeal-card" open={isOpen}>
        <summary>
          {displayId} · {label(CONTESTED_LABELS, appeal.contested)}{' '}
          {isOpen ? (
            <>
              <Pill state={light === 'neutral' ? 'ok' : light} label={PILL[light]} size="sm" /> due{' '}
              {due ?? '—'}
            </>
          ) : (
            <>
              {label(APPEAL_STATUS_LABELS, appeal.status)} decided {appeal.determinedAt ?? '—'}
            </>
          )}
        </summary>
        <h3>
          <Link to={`/requests/${appeal.requestId}`}>{displayId}</Link> ·{' '}
          {label(CONTESTED_LABELS, appeal.contested)}
        </h3>
        {isOpen ? (
          <div className="appeal-deadline">
            <Pill state={light === 'neutral' ? 'ok' : light} label={PILL[light]} size="sm" />
            <DeadlineInstrument
              state={light === 'neutral' ? 'ok' : light}
              label="Appeal decision"
              bigValue={due ?? '—'}
              dueDate="decision due (by law: 10 business days)"
              cite="§89(4)(a)"
              compact
            />
            <InfoTip label="About the appeal deadline">
              The law gives you 10 business days to decide an appeal once you receive it. This is
              the day that decision is due.
            </InfoTip>
          </div>
        ) : null}
        <p>
          received {appeal.receivedAt ?? '—'} · {label(APPEAL_STATUS_LABELS, appeal.status)}
          {appeal.appellant ? ` · filed by ${appeal.appellant}` : ''}
        </p>
        {appeal.basisText ? (
          <>
            <h4>Why they&apos;re appealing</h4>
            <blockquote>{appeal.basisText}</blockquote>
          </>
        ) : null}
        <h4>What we have on file</h4>
        <p>
          {request?.requesterName ?? '—'}: {request?.sourceText ?? ''}
        </p>
        {files.length === 0 ? (
          <p>No decided files on this request yet.</p>
        ) : (
          <table className="table">
            <caption>Records and decisions</caption>
            <thead>
              <tr>
                <th scope="col">File</th>
                <th scope="col">Decision</th>
                <th scope="col">
                  Reason withheld{' '}
                  <InfoTip label="About the reasons withheld" cite="POL §87(2)">
                    The legal reason recorded when the file was kept private. Your decision should
                    say whether each reason still holds.
                  </InfoTip>
                </th>
                <th scope="col">Decided by</th>
              </tr>
            </thead>
            <tbody>
              {files.map((f) => (
                <tr key={f.id}>
                  <td>{f.name}</td>
                  <td>{decisionWords(f.state)}</td>
                  <td>{reasonsWithheld(f)}</td>
                  <td>{person(f.decidedBy)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
        {pending > 0 ? (
          <p>
            {`⚠ ${pending} ${pending === 1 ? 'file' : 'files'} still pending review (${pendingNames.join(', ')}) — the record above is incomplete until ${pending === 1 ? 'it is' : 'they are'} decided.`}
          </p>
        ) : null}
        {isOpen ? (
          deciding === appeal.id ? (
            <form
              className="release-assemble"
              aria-label="Make a decision"
              noValidate
              onSubmit={(e) => {
                e.preventDefault();
                void decide(appeal);
              }}
            >
              <label htmlFor={`kind-${appeal.id}`}>Your decision *</label>
              <select
                id={`kind-${appeal.id}`}
                className="input"
                value={form.kind}
                onChange={(e) => setForm({ ...form, kind: e.target.value })}
              >
                <option value="">choose…</option>
                <option value="affirmed">Keep the denial</option>
                <option value="reversed">Overturn — release the records</option>
                <option value="partial">Release some</option>
              </select>
              {form.kind === 'reversed' || form.kind === 'partial' ? (
                <p>
                  You&apos;re agreeing to release records.{' '}
                  <InfoTip label="About releasing after an appeal">
                    The files that were released or kept private go back to review, so each can be
                    decided again; then a corrected release goes out to the requester.
                  </InfoTip>
                </p>
              ) : null}
              <label htmlFor={`date-${appeal.id}`}>Decision date *</label>
              <input
                id={`date-${appeal.id}`}
                type="date"
                className="input"
                value={form.date}
                onChange={(e) => setForm({ ...form, date: e.target.value })}
              />
              <label htmlFor={`why-${appeal.id}`}>Explain your decision (required by law) *</label>
              <textarea
                id={`why-${appeal.id}`}
                className="input"
                value={form.reason}
                aria-describedby={`why-hint-${appeal.id}`}
                onChange={(e) => setForm({ ...form, reason: e.target.value })}
              />
              <p id={`why-hint-${appeal.id}`}>
                Be specific enough that the explanation supports your determination on the record —
                name the records and the basis for each, not just the outcome.
              </p>
              <div className="release-dialog-actions">
                <button
                  type="submit"
                  className="btn btn-primary"
                  disabled={busy || !form.kind || !form.reason.trim()}
                >
                  Make a decision
                </button>
                <button type="button" className="btn" onClick={() => setDeciding(null)}>
                  Cancel
                </button>
              </div>
            </form>
          ) : (
            <button
              type="button"
              className="btn"
              disabled={busy}
              onClick={() => {
                setDeciding(appeal.id);
                setForm({ kind: '', reason: '', date: today || tenantToday });
              }}
            >
              Make a decision…
            </button>
          )
        ) : (
          <>
            <p>
              {label(DETERMINATION_LABELS, appeal.determinationKind)} · {appeal.determinedAt ?? '—'}{' '}
              — {appeal.determinationReason}
            </p>
            {(appeal.determinationKind === 'reversed' || appeal.determinationKind === 'partial') &&
            reopenedNames.length > 0 ? (
              <div className="appeal-next">
                <h4>
                  What happens next{' '}
                  <InfoTip label="About the corrected release">
                    Once the reopened files are decided again, assemble a release from the
                    request&apos;s page. It is marked as correcting this appeal.
                  </InfoTip>
                </h4>
                <p>{reopenedText(reopenedNames)}</p>
                <Link className="btn btn-sm" to={`/requests/${appeal.requestId}#rd-release`}>
                  Open the request to finish the corrected release
                </Link>
              </div>
            ) : null}
          </>
        )}
        {links.length > 0 ? (
          <>
            <h4>Outside reviewer links (no login needed)</h4>
            <ul>
              {links.map((l) => (
                <li key={l.id}>
                  {l.email} · {l.status === 'bound' ? 'in use' : 'sent'}{' '}
                  <button
                    type="button"
                    className="btn btn-sm"
                    disabled={busy}
                    onClick={() =>
                      setConfirming({
                        title: 'Revoke guest review link',
                        question: `Revoke the guest review link for ${l.email ?? ''}? The link stops working immediately and cannot be reactivated — issue a fresh one if access is still needed.`,
                        confirmLabel: 'Revoke',
                        action: () => revokeGuestLink(l.id),
                      })
                    }
                  >
                    Revoke
                  </button>
                </li>
              ))}
            </ul>
          </>
        ) : null}
        {isOpen ? (
          <form
            className="appeal-invite"
            onSubmit={(e) => {
              e.preventDefault();
              void act(async () => {
                await inviteGuest(appeal.id, invite[appeal.id] ?? '');
                setInvite((v) => ({ ...v, [appeal.id]: '' }));
                return null;
              });
            }}
          >
            <label htmlFor={`invite-${appeal.id}`}>Outside reviewer&apos;s email</label>
            <input
              id={`invite-${appeal.id}`}
              type="email"
              className="input"
              value={invite[appeal.id] ?? ''}
              onChange={(e) => setInvite((v) => ({ ...v, [appeal.id]: e.target.value }))}
            />
            <button
              type="submit"
              className="btn btn-sm"
              disabled={busy || !(invite[appeal.id] ?? '').trim()}
            >
              Send a guest review link
            </button>
          </form>
        ) : null}
        <h4>
          Required copies to the state (Committee on Open Government){' '}
          <InfoTip label="About the copies to the state">
            The law requires you to send a copy of every appeal, and its decision, to the state
            Committee on Open Government.
          </InfoTip>
        </h4>
        <ul className="appeal-copies">
          {copies.map(({ which, field }) => {
            const sent = appeal[field];
            const noun = which === 'appeal' ? 'appeal' : 'decision';
            return (
              <li key={which}>
                {sent ? (
                  <>
                    ✓ {noun} copy sent {sent.slice(0, 10)}{' '}
                    <button
                      type="button"
                      className="btn btn-sm"
                      disabled={busy}
                      onClick={() =>
                        setConfirming({
                          title: 'Mark copy not sent',
                          question: `Mark the ${noun} copy to the Committee on Open Government as NOT sent? This clears the recorded "sent" date so the checklist shows it still owed.`,
                          confirmLabel: 'Mark not sent',
                          action: () => updateAppeal({ id: appeal.id, [field]: null }),
                        })
                      }
                    >
                      Undo / mark not sent
                    </button>
                  </>
                ) : (
                  <>
                    ☐ {noun} copy not sent{' '}
                    <a href={stateCopyMailto(committeeEmail, which, displayId, appeal)}>
                      Write the email
                    </a>{' '}
                    <button
                      type="button"
                      className="btn btn-sm"
                      disabled={busy}
                      onClick={() =>
                        void act(async () => {
                          await updateAppeal({
                            id: appeal.id,
                            [field]: `${tenantToday}T12:00:00Z`,
                          });
                          return null;
                        })
                      }
                    >
                      Mark as sent
                    </button>
                  </>
                )}
              </li>
            );
          })}
        </ul>
      </details>
    );
  };

  return (
    <div className="page appeals">
      <StepHeader
        kicker="Records work"
        title="Appeals"
        lede="Everything you need to decide each appeal in one place — the original request, what we have on file with the reasons records were withheld, and the decision deadline."
      />
      {error ? (
        <Banner tone="over" title="Something went wrong">
          {error}
        </Banner>
      ) : null}
      <StateCopyAddress
        address={committeeEmail}
        canChange={mayChangeAddress}
        draft={addressDraft}
        busy={busy}
        onDraft={setAddressDraft}
        onSave={(value) =>
          void act(async () => {
            await setStateCopyAddress(value);
            invalidateTenant();
            setTenant(await loadTenant());
            setAddressDraft(null);
            return null;
          })
        }
      />
      {data.appeals.length === 0 ? (
        <EmptyState
          title="No appeals yet"
          body="When someone appeals a decision, it will show up here with everything you need to decide it."
        />
      ) : (
        <>
          <h2>Open — decisions due ({open.length})</h2>
          {open.map(card)}
          <h2>Decided</h2>
          {decided.map(card)}
        </>
      )}
      {confirming ? (
        <ConfirmDialog
          title={confirming.title}
          question={confirming.question}
          confirmLabel={confirming.confirmLabel}
          onCancel={() => setConfirming(null)}
          onConfirm={() => {
            const { action } = confirming;
            setConfirming(null);
            void act(async () => {
              await action();
              return null;
            });
          }}
        />
      ) : null}
    </div>
  );
}

interface StateCopyAddressProps {
  address: string;
  canChange: boolean;
  /** The address being edited, or null when not editing. */
  draft: string | null;
  busy: boolean;
  onDraft: (draft: string | null) => void;
  onSave: (value: string) => void;
}

/** Where the required state copies go, changed here by the agency's administrator. */
function StateCopyAddress({
  address,
  canChange,
  draft,
  busy,
  onDraft,
  onSave,
}: StateCopyAddressProps) {
  if (draft === null) {
    return (
      <p className="appeal-state-address">
        Copies to the Committee on Open Government go to <span className="mono">{address}</span>.{' '}
        {canChange ? (
          <button
            type="button"
            className="btn btn-sm"
            disabled={busy}
            onClick={() => onDraft(address)}
          >
            Change address
          </button>
        ) : null}
      </p>
    );
  }
  return (
    <form
      className="appeal-state-address"
      aria-label="State copy address"
      noValidate
      onSubmit={(e) => {
        e.preventDefault();
        onSave(draft);
      }}
    >
      <label htmlFor="state-copy-address">Committee on Open Government email</label>
      <input
        id="state-copy-address"
        type="email"
        className="input"
        value={draft}
        aria-describedby="state-copy-address-hint"
        onChange={(e) => onDraft(e.target.value)}
      />
      <p id="state-copy-address-hint">
        Leave it blank to use the Committee&apos;s published address.
      </p>
      <div className="release-dialog-actions">
        <button type="submit" className="btn btn-primary btn-sm" disabled={busy}>
          Save address
        </button>
        <button type="button" className="btn btn-sm" disabled={busy} onClick={() => onDraft(null)}>
          Cancel
        </button>
      </div>
    </form>
  );
}
