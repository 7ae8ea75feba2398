/** Coverage: a stand-in receives someone's reminders and digest for a date range. */
import { useCallback, useEffect, useState } from 'react';
import { Banner } from '../../shared/ui/banner';
import type { AdminMessages } from './admin-messages';
import {
  createCoverage,
  deleteCoverage,
  loadCoverage,
  loadMembers,
  ownTenantId,
  type CoverageRow,
  type MemberRow,
} from './admin-backend';
import { coverageOverlaps, coverageProblem, pastCoverage } from './domain/coverage';

const localToday = () => {
  const d = new Date();
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
};

export function CoverageSection({ messages }: { messages: AdminMessages }) {
  const { setError, setNotice } = messages;
  const [rules, setRules] = useState<CoverageRow[]>([]);
  const [members, setMembers] = useState<MemberRow[]>([]);
  const [busy, setBusy] = useState(false);
  const [draft, setDraft] = useState({ userId: '', designeeUserId: '', fromDate: '', toDate: '' });

  const reload = useCallback(() => {
    void Promise.allSettled([loadCoverage(), loadMembers()]).then(([c, m]) => {
      setRules(c.status === 'fulfilled' ? c.value : []);
      setMembers(m.status === 'fulfilled' ? m.value : []);
      const failed = [c, m].find((r) => r.status === 'rejected');
      if (failed && failed.status === 'rejected') setError(failed.reason);
    });
  }, [setError]);
  useEffect(reload, [reload]);

  const person = (userId: string) => {
    const m = members.find((x) => x.userId === userId);
    if (!m) return userId;
    return m.displayName ? `${m.displayName} (${m.email})` : m.email;
  };
  const run = async (action: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    setNotice(null);
    try {
      await action();
      reload();
    } catch (e) {
      setError(e);
    } finally {
      setBusy(false);
    }
  };

  const today = localToday();
  const overlaps = coverageOverlaps(rules);
  const past = pastCoverage(rules, today);
  const active = members.filter((m) => m.status === 'active');
  const overlapping = new Set(overlaps.flatMap((o) => [o.a.id, o.b.id]));

  return (
    <div>
      <h2>Cover someone while they&apos;re away</h2>
      <p>Send a person&apos;s reminders and daily digest to a stand-in for a set date range.</p>
      {overlaps.length > 0 ? (
        <Banner tone="warn" title="Overlapping coverage">
          Two rules redirect the same person on the same days — it&apos;s unclear who covers them.
          Remove or adjust one:
          <ul>
            {overlaps.map((o) => (
              <li key={`${o.a.id}-${o.b.id}`}>
                {person(o.userId)} is covered twice from {o.from} to {o.to} ({o.a.fromDate}–
                {o.a.toDate} and {o.b.fromDate}–{o.b.toDate}).
              </li>
            ))}
          </ul>
        </Banner>
      ) : null}
      {past.length > 0 ? (
        <Banner tone="info" title="Past coverage">
          {past.length === 1 ? 'One rule has' : `${past.length} rules have`} already ended and no
          longer affect coverage. You can remove {past.length === 1 ? 'it' : 'them'}:
          <ul>
            {past.map((r) => (
              <li key={r.id}>
                {person(r.userId)} · {r.fromDate} to {r.toDate} (ended {r.toDate}).
              </li>
            ))}
          </ul>
        </Banner>
      ) : null}
      {rules.length === 0 ? (
        <div className="empty-state">
          <p>No coverage set</p>
          <p>
            Reminders go to their usual owners. Add a rule below to redirect them while someone is
            away.
          </p>
        </div>
      ) : (
        <ul aria-label="Coverage rules">
          {rules.map((r) => (
            <li key={r.id}>
              {person(r.userId)} → {person(r.designeeUserId)} · {r.fromDate} to {r.toDate}
              {overlapping.has(r.id) ? ' · overlaps' : ''}
              {r.toDate < today ? ' · past' : ''}{' '}
              <button
                type="button"
                disabled={busy}
                onClick={() => void run(() => deleteCoverage(r.id))}
              >
                remove<span className="visually-hidden"> coverage of {person(r.userId)}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
      <fieldset>
        <legend>Add coverage</legend>
        <label className="field">
          <span className="field-label">Away</span>
          <select
            value={draft.userId}
            onChange={(e) => setDraft({ ...draft, userId: e.target.value })}
          >
            <option value="">choose…</option>
            {active.map((m) => (
              <option key={m.userId} value={m.userId}>
                {person(m.userId)}
              </option>
            ))}
          </select>
        </label>
        <label className="field">
          <span className="field-label">Covered by</span>
          <select
            value={draft.designeeUserId}
            onChange={(e) => setDraft({ ...draft, designeeUserId: e.target.value })}
          >
            <option value="">choose…</option>
            {active
              .filter((m) => m.userId !== draft.userId)
              .map((m) => (
                <option key={m.userId} value={m.userId}>
                  {person(m.userId)}
                </option>
              ))}
          </select>
        </label>
        <label className="field">
          <span className="field-label">From</span>
          <input
            type="date"
            value={draft.fromDate}
            onChange={(e) => setDraft({ ...draft, fromDate: e.target.value })}
          />
        </label>
        <label className="field">
          <span className="field-label">To</span>
          <input
            type="date"
            value={draft.toDate}
            onChange={(e) => setDraft({ ...draft, toDate: e.target.value })}
          />
        </label>
        <button
          type="button"
          disabled={
            busy || !draft.userId || !draft.designeeUserId || !draft.fromDate || !draft.toDate
          }
          onClick={() =>
            void run(async () => {
              const problem = coverageProblem(draft);
              if (problem) throw new Error(problem);
              await createCoverage(await ownTenantId(), draft);
              setDraft({ userId: '', designeeUserId: '', fromDate: '', toDate: '' });
            })
          }
        >
          Add coverage
        </button>
      </fieldset>
      <p>
        While covered, the away person&apos;s reminders — and their daily morning digest — go to the
        stand-in (one hop, recorded on the delivery). Dates use your agency&apos;s time zone.
      </p>
    </div>
  );
}
