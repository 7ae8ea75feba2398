/** A request's whole life on one date axis, with a print form that reads as a dated record. */
import { useEffect, useMemo, useState } from 'react';
import { Link, useParams } from 'react-router-dom';
import { localToday } from '../../../domain/calendar-date';
import { dueSoonDays } from '../../../domain/deadline-light';
import { buildTimeline, type Timeline } from '../../../domain/request-timeline';
import { tenantCalendar, tenantTimeZone } from '../../../domain/tenant-calendar';
import { errorText } from '../../../shared/data/errors';
import { Banner } from '../../../shared/ui/banner';
import { InfoTip } from '../../../shared/ui/info-tip';
import { Breadcrumb } from '../../../shared/ui/page-parts';
import { loadTimeline } from './timeline-data';
import { TimelineLane } from './timeline-lane';
import { TimelinePrint } from './timeline-print';
import './timeline.css';

type Load =
  | { kind: 'loading' }
  | { kind: 'missing' }
  | { kind: 'failed'; message: string }
  | { kind: 'ready'; timeline: Timeline };

export default function TimelineScreen() {
  const { id = '' } = useParams();
  return <TimelinePage key={id} id={id} />;
}

function TimelinePage({ id }: { id: string }) {
  const [load, setLoad] = useState<Load>({ kind: 'loading' });
  const [openCaption, setOpenCaption] = useState<string | null>(null);

  useEffect(() => {
    let stopped = false;
    loadTimeline(id)
      .then((data) => {
        if (stopped) return;
        if (!data) {
          setLoad({ kind: 'missing' });
          return;
        }
        const timeline = buildTimeline({
          request: data.request,
          workOrders: data.workOrders,
          events: data.events,
          appeals: data.appeals,
          letters: data.letters,
          departmentNames: data.departments,
          calendar: tenantCalendar(data.tenant),
          timeZone: tenantTimeZone(data.tenant),
          today: localToday(),
          soonDays: dueSoonDays(data.tenant),
        });
        setLoad({ kind: 'ready', timeline });
      })
      .catch((e: unknown) => {
        if (!stopped) setLoad({ kind: 'failed', message: errorText(e) });
      });
    return () => {
      stopped = true;
    };
  }, [id]);

  const timeline = load.kind === 'ready' ? load.timeline : null;
  const displayId = timeline?.displayId ?? '';
  const crumbs = useMemo(
    () => [
      { label: 'All requests', to: '/log' },
      { label: displayId || 'Request', to: `/requests/${id}` },
      { label: 'Timeline' },
    ],
    [displayId, id],
  );

  return (
    <div className="timeline-screen">
      <div className="timeline-interactive">
        <Breadcrumb items={crumbs} />
        <header className="timeline-head">
          <h1>Timeline{displayId ? ` · ${displayId}` : ''}</h1>
          <div className="actions">
            {timeline ? (
              <button type="button" className="btn" onClick={() => window.print()}>
                Print / Export PDF
              </button>
            ) : null}
            <Link to={`/requests/${id}`}>← request detail</Link>
          </div>
        </header>
        {load.kind === 'loading' ? <p role="status">Loading timeline…</p> : null}
        {load.kind === 'missing' ? (
          <Banner tone="over">Request not found (or not yours).</Banner>
        ) : null}
        {load.kind === 'failed' ? <Banner tone="over">{load.message}</Banner> : null}
        {timeline ? (
          <>
            <p className="timeline-axis mono">
              <span>{timeline.from}</span>
              <span>today {timeline.today}</span>
              <span>{timeline.to}</span>
            </p>
            <TimelineLegend />
            <ol className="timeline-lanes">
              {timeline.lanes.map((lane) => (
                <TimelineLane
                  key={lane.key}
                  lane={lane}
                  from={timeline.from}
                  to={timeline.to}
                  today={timeline.today}
                  openCaption={openCaption}
                  onToggle={(key) => setOpenCaption((open) => (open === key ? null : key))}
                />
              ))}
            </ol>
          </>
        ) : null}
      </div>
      {timeline ? <TimelinePrint timeline={timeline} /> : null}
    </div>
  );
}

function TimelineLegend() {
  return (
    <section className="timeline-legend" aria-label="Legend">
      <ul>
        <li>
          <span className="tl-key tl-key-today" aria-hidden="true" /> today
        </li>
        <li>
          <span className="tl-key tl-key-due" aria-hidden="true" /> deadline
        </li>
        <li>
          <span className="tl-key tl-key-dot" aria-hidden="true" /> something happened
        </li>
        <li>
          <span className="tl-key tl-key-cluster" aria-hidden="true">
            2
          </span>{' '}
          same-day events
        </li>
      </ul>
      <p>
        Tap, hover, or focus any dot to see what happened and when; a dot numbered with a count
        stands for several events on the same day — its label lists them all. Colored bars show the
        deadline state; the dashed line is today; red marks the legal deadline.{' '}
        <InfoTip label="About department steps on this timeline">
          Some department steps beyond the first routing and final close aren&apos;t plotted yet —
          they&apos;ll appear here as that activity starts being recorded.
        </InfoTip>
      </p>
    </section>
  );
}
