/** Turnover: hand the records desk from a leaving Records Access Officer to a successor. */
import { useCallback, useEffect, useMemo, useState } from 'react';
import { localToday } from '../../domain/calendar-date';
import { LIGHT_LABELS } from '../../domain/deadline-light';
import { buildOpenItems, type OpenItem } from '../../domain/open-items';
import { tenantCalendar } from '../../domain/tenant-calendar';
import { Pill } from '../../shared/ui/deadline-instrument';
import type { AdminMessages } from './admin-messages';
import {
  inviteUser,
  loadDepartments,
  loadMembers,
  loadOpenItemSources,
  setMemberStatus,
  type DepartmentRow,
  type MemberRow,
} from './admin-backend';
import { currentUserName } from '../../shared/data/tenant-context';
import { tallyLights } from '../../domain/light-tally';
import { personLabel, runTurnover, turnoverCandidates } from './domain/turnover';
import './turnover.css';

const EMPTY_FORM = { leaverId: '', email: '', name: '', scope: [] as string[] };

export function TurnoverSection({ messages }: { messages: AdminMessages }) {
  const { setError, setNotice } = messages;
  const [members, setMembers] = useState<MemberRow[]>([]);
  const [departments, setDepartments] = useState<DepartmentRow[]>([]);
  const [items, setItems] = useState<OpenItem[]>([]);
  const [me, setMe] = useState<string | null>(null);
  const [loaded, setLoaded] = useState(false);
  const [busy, setBusy] = useState(0);
  const [form, setForm] = useState(EMPTY_FORM);

  const reload = useCallback(() => {
    void Promise.allSettled([
      loadMembers(),
      loadDepartments(),
      loadOpenItemSources(),
      currentUserName(),
    ]).then(([m, d, o, who]) => {
      setMembers(m.status === 'fulfilled' ? m.value : []);
      setDepartments(d.status === 'fulfilled' ? d.value : []);
      setItems(
        o.status === 'fulfilled'
          ? buildOpenItems(o.value.requests, tenantCalendar(o.value.tenant), localToday())
          : [],
      );
      setMe(who.status === 'fulfilled' ? who.value : null);
      setLoaded(true);
      const failed = [m, d, o].find((r) => r.status === 'rejected');
      if (failed && failed.status === 'rejected') setError(failed.reason);
    });
  }, [setError]);
  useEffect(reload, [reload]);

  const candidates = useMemo(() => turnoverCandidates(members, me), [members, me]);
  const tally = tallyLights(items);

  const handOff = async () => {
    setBusy((n) => n + 1);
    setError(null);
    setNotice(null);
    try {
      const notice = await runTurnover(
        {
          leaver: candidates.find((m) => m.id === form.leaverId),
          successorEmail: form.email,
          successorName: form.name,
          deptScope: form.scope,
        },
        me,
        items.length,
        { invite: inviteUser, deactivate: (id) => setMemberStatus(id, 'deactivated') },
      );
      setNotice(notice);
      setForm(EMPTY_FORM);
      reload();
    } catch (e) {
      setError(e);
    } finally {
      setBusy((n) => Math.max(0, n - 1));
    }
  };

  return (
    <div aria-busy={busy > 0}>
      <h2>Hand off to a new Records Access Officer</h2>
      <p>
        Records Access Officer leaving? Hand a successor the keys in one step — they sign in to the
        same to-do list, so nothing falls through the gap.
      </p>
      <p>
        The successor is invited first; the person leaving is only signed out once that succeeds.
      </p>
      {!loaded ? null : candidates.length === 0 ? (
        <p>
          No other active Records Access Officer to hand off to. Invite one with the Records Access
          Officer role under Users &amp; roles, or assign the role to an existing person.
        </p>
      ) : (
        <form
          aria-label="Hand off"
          onSubmit={(e) => {
            e.preventDefault();
            void handOff();
          }}
        >
          <fieldset disabled={busy > 0}>
            <label className="field">
              <span className="field-label">Person leaving</span>
              <select
                value={form.leaverId}
                onChange={(e) => setForm({ ...form, leaverId: e.target.value })}
              >
                <option value="">choose…</option>
                {candidates.map((m) => (
                  <option key={m.id} value={m.id}>
                    {personLabel(m)}
                  </option>
                ))}
              </select>
            </label>
            <label className="field">
              <span className="field-label">Successor email *</span>
              <input
                type="email"
                required
                value={form.email}
                onChange={(e) => setForm({ ...form, email: e.target.value })}
              />
            </label>
            <label className="field">
              <span className="field-label">Successor name</span>
              <input
                value={form.name}
                onChange={(e) => setForm({ ...form, name: e.target.value })}
              />
            </label>
            {departments.length > 0 ? (
              <fieldset>
                <legend>Successor department access (none = all departments)</legend>
                {departments.map((d) => (
                  <label key={d.id} className="field-row">
                    <input
                      type="checkbox"
                      checked={form.scope.includes(d.id)}
                      onChange={(e) =>
                        setForm({
                          ...form,
                          scope: e.target.checked
                            ? [...form.scope, d.id]
                            : form.scope.filter((x) => x !== d.id),
                        })
                      }
                    />{' '}
                    {d.name}
                  </label>
                ))}
              </fieldset>
            ) : null}
            <button
              type="submit"
              className="btn btn-primary"
              disabled={form.leaverId === '' || form.email.trim() === ''}
            >
              Hand off
            </button>
          </fieldset>
        </form>
      )}
      <h3>
        Where everything stands — the open requests and deadlines the successor inherits (same view
        as the dashboard).
      </h3>
      <ul className="turnover-counts" aria-label="Open items by deadline">
        <li>
          {tally.over} <Pill state="over" label="OVERDUE" size="sm" />
        </li>
        <li>
          {tally.warn} <Pill state="warn" label="DUE SOON" size="sm" />
        </li>
        <li>
          {tally.ok} <Pill state="ok" label="ON TRACK" size="sm" />
        </li>
      </ul>
      {items.length === 0 ? (
        <p>Nothing open — a clean handoff.</p>
      ) : (
        <table className="table">
          <caption className="visually-hidden">Open items the successor inherits</caption>
          <thead>
            <tr>
              <th scope="col">Item</th>
              <th scope="col">Type</th>
              <th scope="col">Requester</th>
              <th scope="col">Statutory due</th>
              <th scope="col">Clock</th>
            </tr>
          </thead>
          <tbody>
            {items.map((item) => (
              <tr
                key={item.key}
                className={item.light === 'over' ? 'turnover-row-over' : undefined}
              >
                <td className="mono">{item.displayId}</td>
                <td>{item.kind === 'appeal' ? 'Appeal' : 'Request'}</td>
                <td>{item.who}</td>
                <td className="mono">{item.due ?? '—'}</td>
                <td>
                  <Pill state={item.light} label={LIGHT_LABELS[item.light]} size="sm" />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </div>
  );
}
