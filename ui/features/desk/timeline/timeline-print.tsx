/** The printed timeline: a plain, dated record of the request's life, lane by lane. */
import { laneLightLabel, type Timeline } from '../../../domain/request-timeline';

export function TimelinePrint({ timeline }: { timeline: Timeline }) {
  return (
    <section className="timeline-print">
      <h2>Request lifecycle timeline</h2>
      <p>
        Request {timeline.displayId} · {timeline.from} → {timeline.to} · produced {timeline.today}
      </p>
      {timeline.lanes.map((lane) => {
        const light = laneLightLabel(lane);
        return (
          <section key={lane.key} className="tl-print-lane">
            <h3>
              {lane.title}
              {light ? ` — ${light}` : ''}
            </h3>
            {lane.span ? (
              <p>
                {lane.span.from} → {lane.span.to}
              </p>
            ) : null}
            {lane.dots.length ? (
              <ul>
                {lane.dots.map((d, i) => (
                  <li key={i}>
                    {d.date} — {d.label}
                  </li>
                ))}
              </ul>
            ) : (
              <p>{lane.note ?? '—'}</p>
            )}
          </section>
        );
      })}
    </section>
  );
}
