/** "Route to departments": the queue of new requests and the per-department routing forms. */
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { loadTenant, readAiConfig, aiKindEnabled } from '../../shared/data/tenant-context';
import type { BusinessCalendar } from '../../domain/business-calendar';
import { localToday, type CalendarDate } from '../../domain/calendar-date';
import { deadlineLight, LIGHT_LABELS } from '../../domain/deadline-light';
import { checkTransition } from '../../domain/status-machines';
import { tenantCalendar } from '../../domain/tenant-calendar';
import { planWorkOrders, type PlannedWorkOrder } from '../../domain/work-order-plan';
import { Banner } from '../../shared/ui/banner';
import { Pill } from '../../shared/ui/deadline-instrument';
import { InfoTip } from '../../shared/ui/info-tip';
import { Modal } from '../../shared/ui/modal';
import { EmptyState, ScrollRegion, StepHeader } from '../../shared/ui/page-parts';
import { readSession } from '../../shared/session/read-session';
import { callMutation } from '../../shared/data/backend-call';
import { countOf, nounFor } from '../../domain/plural';
import { useRowWindow } from '../../shared/ui/use-row-window';
import {
  gateTipText,
  noticeText,
  noticeVisible,
  readAutoRoute,
  UNDO_WINDOW_MS,
  type AutoRouteNotice,
} from './auto-route-notice';
import { RoutingForms } from './routing-forms';
import {
  branchesText,
  buildReturnSpec,
  confidenceLabel,
  departmentHints,
  EMPTY_FORM,
  stageLabel,
  type RoutingForm,
  type RoutingSuggestion,
} from './routing-rules';
import { legalDeadline, loadTriage, type QueueRow, type TriageData } from './triage-data';
import './records.css';

const EMPTY: TriageData = { rows: [], departments: [], catalogue: [], suggestions: [] };
const FAILURE = 'We could not finish that just now. Please try again in a moment.';

export default function TriageScreen() {
  const [data, setData] = useState<TriageData>(EMPTY);
  const [loading, setLoading] = useState(true);
  const [calendar, setCalendar] = useState<BusinessCalendar>(() => tenantCalendar());
  const [autoRouting, setAutoRouting] = useState(false);
  const [tenantId, setTenantId] = useState<string | null>(null);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [checked, setChecked] = useState<string[]>([]);
  const [forms, setForms] = useState<Record<string, RoutingForm>>({});
  const [confirming, setConfirming] = useState(false);
  const [busy, setBusy] = useState(false);
  const [busySuggestion, setBusySuggestion] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);
  const [notice, setNotice] = useState<AutoRouteNotice | null>(null);
  const [now, setNow] = useState(() => Date.now());

  const reload = useCallback(async () => {
    try {
      setData(await loadTriage());
    } catch (error) {
      console.error('[triage]', error);
      setFailed(true);
    }
  }, []);

  useEffect(() => {
    let live = true;
    loadTriage()
      .then((loaded) => live && setData(loaded))
      .catch((error: unknown) => {
        console.error('[triage]', error);
        if (live) setFailed(true);
      })
      .finally(() => live && setLoading(false));
    readSession()
      .then((s) => live && setTenantId(s.tenantId))
      .catch(() => undefined);
    loadTenant()
      .then((tenant) => {
        if (!live || !tenant) return;
        setCalendar(tenantCalendar(tenant));
        setAutoRouting(aiKindEnabled(readAiConfig(tenant.aiConfigJson), 'routing'));
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [reload]);

  // The undo window closes on its own.
  useEffect(() => {
    if (!notice) return undefined;
    const left = notice.routedAt + UNDO_WINDOW_MS - Date.now();
    const timer = window.setTimeout(() => setNow(Date.now()), Math.max(0, left));
    return () => window.clearTimeout(timer);
  }, [notice]);

  const today = localToday();
  const selected = data.rows.find((r) => r.id === selectedId) ?? null;
  const deptName = (id: string) => data.departments.find((d) => d.id === id)?.name ?? id;
  const plan: PlannedWorkOrder[] = useMemo(() => {
    const due = selected ? legalDeadline(selected) : null;
    return due && checked.length ? planWorkOrders(checked, due, calendar) : [];
  }, [selected, checked, calendar]);

  const clearEditor = () => {
    setSelectedId(null);
    setChecked([]);
    setForms({});
    setConfirming(false);
  };
  const select = (row: QueueRow) => {
    clearEditor();
    setSelectedId(row.id);
  };
  const fail = (error: unknown) => {
    console.error('[triage]', error);
    setFailed(true);
  };

  const moveToRouted = async (row: QueueRow) => {
    if (row.status === 'intake' || row.status === null) {
      await callMutation(
        'moveRequestStatus',
        { requestId: row.id, expectedStatus: 'intake', to: 'routed' },
        'status move failed',
      );
    }
  };

  const openConfirmation = () => {
    if (!selected) return;
    const check = checkTransition('request', selected.status ?? 'intake', 'routed');
    if (!check.ok && selected.status !== 'routed') {
      fail(new Error(check.reason));
      return;
    }
    setConfirming(true);
  };

  const confirmRouting = async () => {
    if (!selected) return;
    setConfirming(false);
    setBusy(true);
    setFailed(false);
    try {
      if (!tenantId) throw new Error('no tenant on session');
      for (const order of plan) {
        const form = forms[order.deptId] ?? EMPTY_FORM;
        const spec = buildReturnSpec(form);
        const instructions = form.instructions.trim();
        await callMutation(
          'routeRequest',
          {
            requestId: selected.id,
            deptId: order.deptId,
            sequence: order.sequence,
            internalDue: order.internalDue,
            ...(instructions ? { returnSpecInstructions: instructions } : {}),
            ...(spec ? { returnSpecJson: JSON.stringify(spec) } : {}),
          },
          'routing failed',
        );
      }
      await moveToRouted(selected);
      for (const s of data.suggestions) {
        if (s.requestId === selected.id && checked.includes(s.deptId)) {
          await callMutation(
            'decideSuggestion',
            { suggestionId: s.suggestionId, decision: 'accepted', modifiedBeforeAccept: true },
            'suggestion decision failed',
          );
        }
      }
      clearEditor();
      await reload();
    } catch (error) {
      fail(error);
    } finally {
      setBusy(false);
    }
  };

  const acceptSuggestion = async (s: RoutingSuggestion) => {
    const row = data.rows.find((r) => r.id === s.requestId);
    if (!row) return;
    setBusySuggestion(s.suggestionId);
    setFailed(false);
    try {
      const due = legalDeadline(row);
      if (!due) throw new Error('This request has no deadline set yet, so it cannot be routed.');
      if (!tenantId) throw new Error('no tenant on session');
      const [order] = planWorkOrders([s.deptId], due, calendar);
      if (!order) throw new Error('nothing planned');
      await callMutation(
        'routeRequest',
        {
          requestId: row.id,
          deptId: order.deptId,
          sequence: order.sequence,
          internalDue: order.internalDue,
        },
        'routing failed',
      );
      await moveToRouted(row);
      await callMutation(
        'decideSuggestion',
        { suggestionId: s.suggestionId, decision: 'accepted' },
        'suggestion decision failed',
      );
      await reload();
    } catch (error) {
      fail(error);
    } finally {
      setBusySuggestion(null);
    }
  };

  const dismissSuggestion = async (s: RoutingSuggestion) => {
    setBusySuggestion(s.suggestionId);
    setFailed(false);
    try {
      await callMutation(
        'decideSuggestion',
        { suggestionId: s.suggestionId, decision: 'dismissed' },
        'suggestion decision failed',
      );
      await reload();
    } catch (error) {
      fail(error);
    } finally {
      setBusySuggestion(null);
    }
  };

  const modifySuggestion = (s: RoutingSuggestion) => {
    clearEditor();
    setSelectedId(s.requestId);
    setChecked([s.deptId]);
  };

  const routeAutomatically = async () => {
    if (!selected) return;
    setBusy(true);
    setFailed(false);
    try {
      const data = await callMutation(
        'autoRouteRequest',
        { requestId: selected.id },
        'automatic routing failed',
      );
      const outcome = readAutoRoute(selected.id, data, Date.now());
      if (outcome.skipped)
        throw new Error(`AI routing unavailable (${outcome.reason}). Route manually below.`);
      setNotice(outcome.notice);
      setNow(outcome.notice.routedAt);
      if (outcome.notice.routedCount > 0) clearEditor();
      await reload();
    } catch (error) {
      fail(error);
    } finally {
      setBusy(false);
    }
  };

  const undo = async () => {
    if (!notice) return;
    const { requestId, routedByEventId } = notice;
    setNotice(null);
    setBusy(true);
    setFailed(false);
    try {
      await callMutation('undoAutoRoute', { requestId, routedByEventId }, 'undo failed');
      await reload();
    } catch (error) {
      fail(error);
    } finally {
      setBusy(false);
    }
  };

  const toggle = (deptId: string) => {
    setConfirming(false);
    setChecked((list) =>
      list.includes(deptId) ? list.filter((d) => d !== deptId) : [...list, deptId],
    );
  };

  const hints = useMemo(
    () => (selected ? departmentHints(selected.sourceText, data.catalogue) : new Map()),
    [selected, data.catalogue],
  );
  const queued = new Set(data.rows.map((r) => r.id));
  const selectedSuggestions = selected
    ? data.suggestions.filter((s) => s.requestId === selected.id)
    : [];
  const showNotice = notice !== null && noticeVisible(notice, now);

  return (
    <div className="triage records-page" aria-busy={loading}>
      <StepHeader
        kicker="Route"
        title="Route to departments"
        lede={
          <>
            Send a request to the departments that hold the records.{' '}
            <InfoTip label="How routing affects the deadline" placement="bottom">
              Each department gets its own to-do under the request. The legal deadline stays on the
              request itself — a department finishing late never changes it. Internal due dates
              default to a few business days before the legal deadline as a safety buffer.
            </InfoTip>
          </>
        }
      />
      <div aria-live="assertive">
        {failed ? (
          <Banner tone="over" title="Something went wrong">
            {FAILURE}
          </Banner>
        ) : null}
      </div>
      {showNotice && notice ? (
        <Banner
          tone="info"
          title={noticeText(notice)}
          actions={
            <>
              {notice.routedByEventId ? (
                <button
                  type="button"
                  className="btn btn-sm"
                  disabled={busy}
                  onClick={() => void undo()}
                >
                  Undo
                </button>
              ) : null}
              <button
                type="button"
                className="btn btn-quiet btn-sm"
                aria-label="Dismiss automatic routing notice"
                onClick={() => setNotice(null)}
              >
                Dismiss
              </button>
            </>
          }
        >
          <InfoTip label="How automatic routing decides">{gateTipText(notice.threshold)}</InfoTip>
        </Banner>
      ) : null}

      {data.suggestions.length ? (
        <section className="card records-section" aria-labelledby="triage-suggestions">
          <h2 id="triage-suggestions">Less-certain AI suggestions</h2>
          <p className="lede">
            Review each borderline guess and choose what to do — accepting one sends the request to
            that department, just as if you routed it yourself.
          </p>
          <ul className="suggestion-list">
            {data.suggestions.map((s) => {
              const row = data.rows.find((r) => r.id === s.requestId);
              const disabled = busy || busySuggestion === s.suggestionId;
              return (
                <li key={s.suggestionId} className="suggestion">
                  <div>
                    <strong className="mono">{row?.displayId ?? s.requestId}</strong> · Suggested
                    department: {deptName(s.deptId)}{' '}
                    <Pill state="warn" size="sm" label={confidenceLabel(s.confidence)} />
                  </div>
                  {s.rationale ? <p>{s.rationale}</p> : null}
                  {s.recordTypes.length ? <p>Likely records: {s.recordTypes.join(', ')}</p> : null}
                  <div className="actions">
                    <button
                      type="button"
                      className="btn btn-primary btn-sm"
                      disabled={disabled || !queued.has(s.requestId)}
                      onClick={() => void acceptSuggestion(s)}
                    >
                      Accept &amp; send to {deptName(s.deptId)}
                    </button>
                    <button
                      type="button"
                      className="btn btn-sm"
                      disabled={disabled || !queued.has(s.requestId)}
                      onClick={() => modifySuggestion(s)}
                    >
                      Modify before sending
                    </button>
                    <button
                      type="button"
                      className="btn btn-quiet btn-sm"
                      disabled={disabled}
                      onClick={() => void dismissSuggestion(s)}
                    >
                      Dismiss
                    </button>
                  </div>
                </li>
              );
            })}
          </ul>
        </section>
      ) : null}

      {!loading && data.rows.length === 0 ? (
        <EmptyState
          title="Nothing to route"
          body="New requests will show up here, ready to send to departments."
        />
      ) : (
        <TriageQueue
          rows={data.rows}
          calendar={calendar}
          today={today}
          selectedId={selectedId}
          onSelect={select}
        />
      )}

      {selected ? (
        <section className="card records-section" aria-labelledby="triage-editor">
          <h2 id="triage-editor">Route {selected.displayId}</h2>
          <p className="source-text">{selected.sourceText}</p>
          {selectedSuggestions.length ? (
            <Banner tone="info" title="AI suggestions">
              The AI left{' '}
              {selectedSuggestions.length === 1
                ? 'a less-certain department suggestion'
                : `${selectedSuggestions.length} less-certain department suggestions`}{' '}
              for this request. Departments it suggested are marked below; review them in the
              suggestions list above.
            </Banner>
          ) : null}
          {data.departments.length === 0 ? (
            <p>
              You have no departments set up, so this request stays with you to handle directly.
            </p>
          ) : (
            <>
              {autoRouting ? (
                <button
                  type="button"
                  className="btn btn-sm"
                  disabled={busy}
                  onClick={() => void routeAutomatically()}
                >
                  Suggest departments for me
                </button>
              ) : null}
              <RoutingForms
                departments={data.departments}
                checked={checked}
                forms={forms}
                plan={plan}
                hints={hints}
                onToggle={toggle}
                onChange={(deptId, form) => setForms((all) => ({ ...all, [deptId]: form }))}
              />
              <p className="hint">
                Each department gets an internal due date a few days early.{' '}
                <InfoTip label="About internal due dates">
                  Internal due dates are reminders for the departments only. They never move the
                  legal deadline on the request.
                </InfoTip>
              </p>
              <div className="actions">
                <button
                  type="button"
                  className="btn btn-primary"
                  disabled={busy || plan.length === 0}
                  onClick={openConfirmation}
                >
                  Send to {countOf(plan.length, 'department', 'departments')}
                </button>
                <button type="button" className="btn btn-quiet" onClick={clearEditor}>
                  Cancel
                </button>
              </div>
            </>
          )}
        </section>
      ) : null}

      {confirming && selected ? (
        <Modal
          title={`Confirm routing for ${selected.displayId}`}
          onClose={() => setConfirming(false)}
        >
          <p className="lede">
            Review what will happen before you send. Nothing is sent to any department until you
            confirm.
          </p>
          <p>
            This will create {countOf(plan.length, 'work order', 'work orders')} for the{' '}
            {nounFor(plan.length, 'department', 'departments')} below.
          </p>
          <ul>
            {plan.map((p) => (
              <li key={p.deptId}>
                {deptName(p.deptId)} — respond by <span className="mono">{p.internalDue}</span>
              </li>
            ))}
          </ul>
          <p>
            {selected.status === 'intake' || selected.status === null
              ? 'The request status will change from New to Sent to departments.'
              : `The request status stays ${stageLabel(selected.status)} — this adds ${nounFor(plan.length, 'a department', 'departments')} without changing it.`}
          </p>
          <div className="actions">
            <button
              type="button"
              className="btn btn-primary"
              disabled={busy}
              onClick={() => void confirmRouting()}
            >
              Confirm routing
            </button>
            <button type="button" className="btn" onClick={() => setConfirming(false)}>
              Go back
            </button>
          </div>
        </Modal>
      ) : null}
    </div>
  );
}

function TriageQueue({
  rows,
  calendar,
  today,
  selectedId,
  onSelect,
}: {
  rows: readonly QueueRow[];
  calendar: BusinessCalendar;
  today: CalendarDate;
  selectedId: string | null;
  onSelect: (row: QueueRow) => void;
}) {
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const drawn = useRowWindow(rows.length, bodyRef);
  return (
    <ScrollRegion label="Requests awaiting triage">
      <table className="table triage-queue">
        <caption className="visually-hidden">
          Requests awaiting triage — select a row to route it to departments.
        </caption>
        <thead>
          <tr>
            <th>Request</th>
            <th>Requester</th>
            <th>Stage</th>
            <th>Branches</th>
            <th>Legal deadline</th>
            <th>Status</th>
          </tr>
        </thead>
        <tbody ref={bodyRef}>
          {drawn.before > 0 ? (
            <tr className="row-spacer" aria-hidden="true">
              <td colSpan={6} style={{ height: drawn.before }} />
            </tr>
          ) : null}
          {rows.slice(drawn.start, drawn.end).map((row) => {
            const due = legalDeadline(row);
            const light = deadlineLight(calendar, due, today);
            const classes = ['row-link'];
            if (light === 'over') classes.push('row-overdue');
            if (row.id === selectedId) classes.push('is-selected');
            return (
              <tr
                key={row.id}
                data-row=""
                className={classes.join(' ')}
                tabIndex={0}
                aria-label={`Route ${row.displayId}${row.requesterName ? `, ${row.requesterName}` : ''}`}
                aria-selected={row.id === selectedId}
                onClick={() => onSelect(row)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter' || e.key === ' ') {
                    e.preventDefault();
                    onSelect(row);
                  }
                }}
              >
                <td className="mono">{row.displayId}</td>
                <td>{row.requesterName || '—'}</td>
                <td>{stageLabel(row.status)}</td>
                <td>{branchesText(row.workOrderStatuses)}</td>
                <td className="mono">{due ?? '—'}</td>
                <td>
                  <Pill state={light} size="sm" label={LIGHT_LABELS[light]} />
                </td>
              </tr>
            );
          })}
          {drawn.after > 0 ? (
            <tr className="row-spacer" aria-hidden="true">
              <td colSpan={6} style={{ height: drawn.after }} />
            </tr>
          ) : null}
        </tbody>
      </table>
    </ScrollRegion>
  );
}
