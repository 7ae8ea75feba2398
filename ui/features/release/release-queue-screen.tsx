/** "Release queue": requests with records ready to go out, and their delivery. */
import { useCallback, useEffect, useMemo, useState } from 'react';
import { Link } from 'react-router-dom';
import { loadTenant } from '../../shared/data/tenant-context';
import type { BusinessCalendar } from '../../domain/business-calendar';
import { localToday } from '../../domain/calendar-date';
import { deadlineLight, type DeadlineLight } from '../../domain/deadline-light';
import { REQUEST_STATUS_LABELS, vocabularyLabel } from '../../domain/vocabularies';
import { tenantCalendar } from '../../domain/tenant-calendar';
import { Banner } from '../../shared/ui/banner';
import { Pill } from '../../shared/ui/deadline-instrument';
import { EmptyState, ScrollRegion, StepHeader } from '../../shared/ui/page-parts';
import { AssembleReleaseDialog } from './assemble-release-dialog';
import { loadReleaseQueue, type QueueData } from '../../shared/release/release-data';
import { buildReleaseQueue, type QueueRow } from '../../domain/release-queue';
import { SendToRequester } from '../../shared/release/send-to-requester';
import '../../shared/release/release.css';

const PILL_LABELS: Readonly<Record<DeadlineLight, string>> = {
  ok: 'On track',
  warn: 'Due soon',
  over: 'Overdue',
  neutral: 'No deadline',
};

export default function ReleaseQueueScreen() {
  const [data, setData] = useState<QueueData | null>(null);
  const [failed, setFailed] = useState(false);
  const [calendar, setCalendar] = useState<BusinessCalendar>(() => tenantCalendar());
  const [assembling, setAssembling] = useState<QueueRow | null>(null);

  const reload = useCallback(() => {
    loadReleaseQueue().then(
      (loaded) => {
        setData(loaded);
        setFailed(false);
      },
      (e: unknown) => {
        console.error('[release-queue]', e);
        setFailed(true);
      },
    );
  }, []);

  useEffect(() => {
    reload();
    loadTenant()
      .then((tenant) => tenant && setCalendar(tenantCalendar(tenant)))
      .catch(() => undefined);
  }, [reload]);

  const today = localToday();
  const rows = useMemo(
    () =>
      data
        ? buildReleaseQueue(data.requests, data.files, data.workOrders, data.packages, (due) =>
            deadlineLight(calendar, due, today),
          )
        : [],
    [data, calendar, today],
  );

  return (
    <div className="page release-queue">
      <StepHeader kicker="Records work" title="Release queue" />
      {failed ? (
        <Banner tone="over" title="Couldn't load the release queue">
          Something went wrong loading this list. Please refresh the page.
        </Banner>
      ) : !data ? (
        <p role="status">Loading the release queue…</p>
      ) : rows.length === 0 ? (
        <EmptyState
          title="Nothing ready to release"
          body="When a reviewer clears or blacks out a request's records, it shows up here, ready to send."
        />
      ) : (
        <ScrollRegion label="Release queue">
          <table className="table">
            <thead>
              <tr>
                <th scope="col">Request</th>
                <th scope="col">Requester</th>
                <th scope="col">Stage</th>
                <th scope="col">Ready to release</th>
                <th scope="col">Awaiting returns</th>
                <th scope="col">Deadline</th>
                <th scope="col">Delivery</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((row) => (
                <tr key={row.id} className={row.light === 'over' ? 'row-overdue' : undefined}>
                  <td>
                    <Link className="mono" to={`/requests/${row.id}#rd-release`}>
                      {row.displayId}
                    </Link>
                  </td>
                  <td>{row.requesterName}</td>
                  <td>{vocabularyLabel(REQUEST_STATUS_LABELS, row.status)}</td>
                  <td className="mono">{row.filesReady}</td>
                  <td className="mono">{row.pendingResponses || '—'}</td>
                  <td>
                    <Pill state={row.light} label={PILL_LABELS[row.light]} size="sm" />
                  </td>
                  <td>
                    {row.current ? (
                      <SendToRequester
                        compact
                        releaseId={row.current.id}
                        delivered={row.current.sent}
                        defaultEmail={row.current.deliveredTo ?? row.requesterEmail}
                        onDelivered={reload}
                      />
                    ) : (
                      <button
                        type="button"
                        className="btn btn-sm"
                        onClick={() => setAssembling(row)}
                      >
                        Assemble…
                      </button>
                    )}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </ScrollRegion>
      )}
      {assembling ? (
        <AssembleReleaseDialog
          requestId={assembling.id}
          displayId={assembling.displayId}
          requesterEmail={assembling.requesterEmail}
          onClose={() => setAssembling(null)}
          onChanged={reload}
        />
      ) : null}
    </div>
  );
}
