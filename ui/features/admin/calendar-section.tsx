/**
 * Calendar settings: closure days, office hours and time zone. Saving first
 * asks the server which open requests' dates would move, shows them, and
 * saves only once the administrator confirms.
 */
import { useCallback, useEffect, useState } from 'react';
import type { AdminMessages } from './admin-messages';
import { changeCalendar, loadCalendar, type TenantCalendar } from './admin-backend';
import {
  calendarPayload,
  movedDates,
  type CalendarChangeAnswer,
  type CalendarPayload,
  type MovedRequest,
} from './domain/calendar-change';

/**
 * Requests listed at first. A change that moves thousands of requests would
 * otherwise draw every date of every one before the administrator can read
 * the first line; the rest follow on request.
 */
export const MOVED_SHOWN_AT_FIRST = 200;

export function MovedDatesTable({ moved }: { moved: readonly MovedRequest[] }) {
  const [limit, setLimit] = useState(MOVED_SHOWN_AT_FIRST);
  const shown = moved.slice(0, limit);
  const noun = moved.length === 1 ? 'request' : 'requests';
  return (
    <>
      <p>
        {moved.length} open {noun} will get new dates
        {shown.length < moved.length ? ` (first ${shown.length} listed)` : ''}.
      </p>
      <table>
        <thead>
          <tr>
            <th scope="col">Request</th>
            <th scope="col">Date</th>
            <th scope="col">Now</th>
            <th scope="col">Will be</th>
          </tr>
        </thead>
        <tbody>
          {shown.flatMap((move) =>
            movedDates(move).map((d) => (
              <tr key={`${move.requestId}-${d.label}`}>
                <td>{move.displayId ?? move.requestId}</td>
                <td>{d.label}</td>
                <td>{d.before ?? '—'}</td>
                <td>{d.after ?? '—'}</td>
              </tr>
            )),
          )}
        </tbody>
      </table>
      {shown.length < moved.length ? (
        <button type="button" onClick={() => setLimit(moved.length)}>
          Show all {moved.length} {noun}
        </button>
      ) : null}
    </>
  );
}

const EMPTY: TenantCalendar = {
  closureDays: [],
  businessHoursOpen: '',
  businessHoursClose: '',
  timezone: '',
};

export function CalendarSection({ messages }: { messages: AdminMessages }) {
  const [draft, setDraft] = useState<TenantCalendar>(EMPTY);
  const [day, setDay] = useState('');
  const [busy, setBusy] = useState(false);
  const [pending, setPending] = useState<{
    payload: CalendarPayload;
    answer: CalendarChangeAnswer;
  } | null>(null);
  const { setError, setNotice } = messages;
  const reload = useCallback(() => {
    loadCalendar().then(setDraft, setError);
  }, [setError]);
  useEffect(reload, [reload]);

  const step = async (work: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await work();
    } catch (e) {
      setError(e);
    } finally {
      setBusy(false);
    }
  };

  const preview = () =>
    step(async () => {
      const payload = calendarPayload(draft);
      setPending({ payload, answer: await changeCalendar(payload, true) });
    });
  const save = () =>
    step(async () => {
      if (!pending) return;
      const answer = await changeCalendar(pending.payload, false);
      setPending(null);
      setNotice(
        `Calendar saved. ${answer.moved.length} open ${answer.moved.length === 1 ? 'request' : 'requests'} got new dates.`,
      );
      reload();
    });

  return (
    <div>
      <h2>Calendar (deadline clock)</h2>
      <label className="field">
        <span className="field-label">Time zone</span>
        <input
          value={draft.timezone}
          placeholder="Start typing a time zone (e.g. America/Detroit)"
          onChange={(e) => setDraft({ ...draft, timezone: e.target.value })}
        />
      </label>
      <label className="field">
        <span className="field-label">Office opens</span>
        <input
          type="time"
          value={draft.businessHoursOpen}
          onChange={(e) => setDraft({ ...draft, businessHoursOpen: e.target.value })}
        />
      </label>
      <label className="field">
        <span className="field-label">Office closes</span>
        <input
          type="time"
          value={draft.businessHoursClose}
          onChange={(e) => setDraft({ ...draft, businessHoursClose: e.target.value })}
        />
      </label>
      <h3>Days the office is closed</h3>
      {draft.closureDays.length === 0 ? <p>No closure days added yet.</p> : null}
      <ul>
        {draft.closureDays.map((d) => (
          <li key={d}>
            {d}{' '}
            <button
              type="button"
              aria-label={`Remove ${d}`}
              onClick={() =>
                setDraft({ ...draft, closureDays: draft.closureDays.filter((x) => x !== d) })
              }
            >
              ×
            </button>
          </li>
        ))}
      </ul>
      <label className="field">
        <span className="field-label">Closure day</span>
        <input type="date" value={day} onChange={(e) => setDay(e.target.value)} />
      </label>
      <button
        type="button"
        disabled={day === ''}
        onClick={() => {
          if (!draft.closureDays.includes(day))
            setDraft({ ...draft, closureDays: [...draft.closureDays, day].sort() });
          setDay('');
        }}
      >
        Add day
      </button>
      <p>Closure days, office hours and time zone all feed the deadline clock.</p>
      <button type="button" disabled={busy} onClick={() => void preview()}>
        Save
      </button>
      {pending ? (
        <div role="region" aria-label="Dates that will move">
          <h3>Before saving: dates that will move</h3>
          <p>{pending.answer.reason}.</p>
          {pending.answer.moved.length === 0 ? (
            <p>No open request's dates change.</p>
          ) : (
            <MovedDatesTable moved={pending.answer.moved} />
          )}
          <button type="button" disabled={busy} onClick={() => void save()}>
            Save and move these dates
          </button>{' '}
          <button type="button" disabled={busy} onClick={() => setPending(null)}>
            Cancel
          </button>
        </div>
      ) : null}
    </div>
  );
}
