/**
 * The request's record as the page shows it: the departments working it,
 * how each deadline was calculated, the legal actions recorded and the
 * activity history.
 */
import { useState } from 'react';
import { builtInStatute } from '../../../domain/built-in-pack';
import type { CalendarDate } from '../../../domain/calendar-date';
import type { ClockEvent, ClockState } from '../../../domain/clock-types';
import { explainClock, statuteVersionLabel } from '../../../domain/deadline-explanations';
import { LIGHT_LABELS } from '../../../domain/deadline-light';
import { actorLabel, eventTypeLabel } from '../../../domain/event-labels';
import {
  REQUEST_STATUS_LABELS,
  WORK_ORDER_STATUS_LABELS,
  vocabularyLabel,
} from '../../../domain/vocabularies';
import { Pill } from '../../../shared/ui/deadline-instrument';
import { ScrollRegion } from '../../../shared/ui/page-parts';
import { timeOfDayText } from '../../../domain/time-text';
import { ConfirmDialog } from '../../../shared/ui/confirm-dialog';
import { instantToLocal } from '../../../domain/time-zone';
import { clockEventDetail } from './legal-actions';
import { calculationNote } from './page-rows';
import type { ActivityEvent, RequestRecord } from './request-data';
import type { DeadlinePanel } from './request-summary';
import type { PageContext } from './use-request-page';
import {
  advanceConfirmation,
  advanceOffer,
  branchDetail,
  branchLight,
  branchProgress,
  BRANCH_TEXTS,
  type BranchSource,
} from './work-orders-panel';

interface DepartmentsProps {
  request: RequestRecord;
  workOrders: readonly BranchSource[];
  panel: DeadlinePanel;
  context: PageContext;
  today: CalendarDate;
  disabled: boolean;
  onAdvance: () => void;
}

export function DepartmentsSection({
  request,
  workOrders,
  panel,
  context,
  today,
  disabled,
  onAdvance,
}: DepartmentsProps) {
  const [confirming, setConfirming] = useState(false);
  const offer = advanceOffer(request.status, workOrders, context.roles);
  return (
    <section id="rd-tree" className="rd-section card card-pad" aria-labelledby="rd-tree-h">
      <h2 id="rd-tree-h">{BRANCH_TEXTS.heading}</h2>
      <ScrollRegion label={BRANCH_TEXTS.heading}>
        <table className="table">
          <thead>
            <tr>
              <th>Who</th>
              <th>Status</th>
              <th>Due</th>
              <th>Light</th>
              <th>Detail</th>
            </tr>
          </thead>
          <tbody>
            <tr>
              <td className="mono">{request.displayId}</td>
              <td>{vocabularyLabel(REQUEST_STATUS_LABELS, request.status)}</td>
              <td className="mono">{panel.due ?? '—'}</td>
              <td>
                <Pill state={panel.light} label={LIGHT_LABELS[panel.light]} size="sm" />
              </td>
              <td>{BRANCH_TEXTS.legalDeadline}</td>
            </tr>
            {workOrders.map((order) => {
              const light = branchLight(order, context.calendar, today);
              return (
                <tr key={order.id}>
                  <td>
                    {(order.deptId && context.departments.get(order.deptId)) || order.deptId || '—'}
                  </td>
                  <td>{vocabularyLabel(WORK_ORDER_STATUS_LABELS, order.status)}</td>
                  <td className="mono">{order.internalDue ?? '—'}</td>
                  <td>
                    <Pill state={light} label={LIGHT_LABELS[light]} size="sm" />
                  </td>
                  <td>{branchDetail(order)}</td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </ScrollRegion>
      {workOrders.length === 0 ? <p>{BRANCH_TEXTS.none}</p> : <p>{branchProgress(workOrders)}</p>}
      {offer.kind === 'button' ? (
        <button
          type="button"
          className="btn btn-primary"
          disabled={disabled}
          onClick={() => setConfirming(true)}
        >
          {BRANCH_TEXTS.advance}
        </button>
      ) : null}
      {offer.kind === 'note' ? <p className="rd-note">{offer.text}</p> : null}
      <p className="rd-note">{BRANCH_TEXTS.footnote}</p>
      {confirming ? (
        <ConfirmDialog
          title={BRANCH_TEXTS.advance}
          question={advanceConfirmation(request.displayId)}
          confirmLabel={BRANCH_TEXTS.advance}
          onCancel={() => setConfirming(false)}
          onConfirm={() => {
            setConfirming(false);
            onAdvance();
          }}
        />
      ) : null}
    </section>
  );
}

export function CalculationSection({
  clock,
  context,
  arrivalAt,
}: {
  clock: ClockState | undefined;
  context: PageContext;
  arrivalAt?: string | null;
}) {
  const rows = explainClock(
    clock,
    builtInStatute(),
    context.calendar.businessHours,
    arrivalIn(arrivalAt, context.zone),
  );
  return (
    <details id="rd-clock-detail" className="rd-section card card-pad">
      <summary>
        How each deadline was calculated{' '}
        <span className="section-note">The dates above, with the rules behind them</span>
      </summary>
      {rows.length > 0 ? (
        <dl className="rd-dl">
          {rows.map((row) => (
            <div key={row.label} style={{ display: 'contents' }}>
              <dt>{row.label}</dt>
              <dd>
                <span className="mono">{row.date}</span>
                <br />
                <span className="rd-note">{row.why}</span>
              </dd>
            </div>
          ))}
        </dl>
      ) : null}
      <p className="rd-note">{calculationNote(statuteVersionLabel(builtInStatute()))}</p>
    </details>
  );
}

/** The arrival as the agency's calendar reads it, when both are known. */
function arrivalIn(arrivalAt: string | null | undefined, zone: string | null) {
  if (!arrivalAt || !zone) return undefined;
  try {
    return instantToLocal(arrivalAt, zone);
  } catch {
    return undefined;
  }
}

export function ActionsRecordedSection({ events }: { events: readonly ClockEvent[] }) {
  return (
    <section id="rd-events" className="rd-section card card-pad" aria-labelledby="rd-events-h">
      <h2 id="rd-events-h">Actions recorded</h2>
      {events.length === 0 ? (
        <p>Nothing recorded yet — the clock runs from when the request was received.</p>
      ) : (
        <ScrollRegion label="Actions recorded">
          <table className="table">
            <thead>
              <tr>
                <th>Date</th>
                <th>Action</th>
                <th>Detail</th>
              </tr>
            </thead>
            <tbody>
              {events.map((event, i) => (
                <tr key={`${event.type}-${event.date}-${i}`}>
                  <td className="mono">{event.date}</td>
                  <td>{eventTypeLabel(event.type)}</td>
                  <td>{clockEventDetail(event)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </ScrollRegion>
      )}
    </section>
  );
}

export function ActivitySection({
  events,
  context,
}: {
  events: readonly ActivityEvent[];
  context: PageContext;
}) {
  return (
    <details id="rd-audit" className="rd-section card card-pad">
      <summary>
        Activity history <span className="section-note">Every recorded action on this request</span>
      </summary>
      {events.length === 0 ? (
        <p>Nothing recorded yet — file and clock actions appear here as they happen.</p>
      ) : (
        <ScrollRegion label="Activity history">
          <table className="table">
            <thead>
              <tr>
                <th>When</th>
                <th>What</th>
                <th>Who</th>
              </tr>
            </thead>
            <tbody>
              {events.map((event) => (
                <tr key={event.id}>
                  <td className="mono">{timeOfDayText(event.occurredAt, context.zone)}</td>
                  <td>{eventTypeLabel(event.type)}</td>
                  <td>{actorLabel(event.actor, context.members)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </ScrollRegion>
      )}
    </details>
  );
}
