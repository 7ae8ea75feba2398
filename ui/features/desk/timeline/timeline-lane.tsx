/** One lane of the timeline: title and light, the track with its bars and dots, and a caption. */
import type { CalendarDate } from '../../../domain/calendar-date';
import {
  clusterDots,
  datePosition,
  laneLightLabel,
  laneTrackLabel,
  spanPlacement,
  type Lane,
} from '../../../domain/request-timeline';
import { Pill } from '../../../shared/ui/deadline-instrument';

interface TimelineLaneProps {
  lane: Lane;
  from: CalendarDate;
  to: CalendarDate;
  today: CalendarDate;
  openCaption: string | null;
  onToggle: (key: string) => void;
}

export function TimelineLane({ lane, from, to, today, openCaption, onToggle }: TimelineLaneProps) {
  const clusters = clusterDots(lane.dots);
  const open = clusters.find((c) => openCaption === `${lane.key}|${c.date}`);
  const captionId = `tl-caption-${lane.key}`;
  const span = lane.span ? spanPlacement(from, to, lane.span) : null;
  const light = laneLightLabel(lane);
  return (
    <li className="tl-lane">
      <div className="tl-lane-head">
        <span className="tl-lane-title">{lane.title}</span>
        {light ? <Pill state={lane.light} label={light} size="sm" /> : null}
        {lane.note ? <span className="tl-note">{lane.note}</span> : null}
      </div>
      <div className="tl-track" role="group" aria-label={laneTrackLabel(lane)}>
        <span
          className="tl-today"
          style={{ left: `${datePosition(from, to, today)}%` }}
          aria-hidden="true"
        />
        {span ? (
          <span
            className={`tl-span tl-span-${lane.light}`}
            style={{ left: `${span.left}%`, width: `${span.width}%` }}
            aria-hidden="true"
          />
        ) : null}
        {lane.isClock
          ? (lane.dueMarkers ?? []).map((m) => (
              <span
                key={m.label}
                className="tl-due"
                title={`${m.label} ${m.date}`}
                style={{ left: `${datePosition(from, to, m.date)}%` }}
                aria-hidden="true"
              />
            ))
          : null}
        {clusters.map((c) => {
          const key = `${lane.key}|${c.date}`;
          const many = c.dots.length > 1;
          return (
            <button
              key={c.date}
              type="button"
              className={many ? 'tl-dot tl-dot-cluster' : 'tl-dot'}
              style={{ left: `${datePosition(from, to, c.date)}%` }}
              aria-label={c.label}
              title={c.label}
              aria-expanded={openCaption === key}
              aria-controls={openCaption === key ? captionId : undefined}
              onClick={() => onToggle(key)}
            >
              {many ? c.dots.length : null}
            </button>
          );
        })}
      </div>
      {open ? (
        <div className="tl-caption" id={captionId}>
          <ul>
            {open.dots.map((d, i) => (
              <li key={i}>
                {d.date} — {d.label}
              </li>
            ))}
          </ul>
          <button
            type="button"
            className="btn btn-sm"
            onClick={() => onToggle(`${lane.key}|${open.date}`)}
          >
            Dismiss
          </button>
        </div>
      ) : null}
    </li>
  );
}
