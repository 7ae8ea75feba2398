/** "All requests": every request of the agency, searchable, filterable, sortable, downloadable. */
import { useEffect, useMemo, useState } from 'react';
import { localToday } from '../../../domain/calendar-date';
import { dueSoonDays } from '../../../domain/deadline-light';
import { nounFor } from '../../../domain/plural';
import {
  INITIAL_SORT,
  NO_FILTERS,
  buildLogRows,
  filterLogRows,
  logCsv,
  logCsvFileName,
  sortLogRows,
  type LogFilters,
  type LogRequestSource,
  type LogSort,
} from '../../../domain/request-log';
import { tenantCalendar, tenantTimeZone } from '../../../domain/tenant-calendar';
import { friendlyError } from '../../../shared/data/errors';
import { Banner } from '../../../shared/ui/banner';
import { StepHeader } from '../../../shared/ui/page-parts';
import { loadLogSupport, readLogRequests, type LogSupport } from './log-data';
import { LogFilterForm } from './log-filters';
import { LogTable } from './log-table';
import './log.css';

function download(text: string, name: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: 'text/csv;charset=utf-8' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  // The browser has taken the file once the click has been handled.
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

export default function LogScreen() {
  const [requests, setRequests] = useState<LogRequestSource[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [support, setSupport] = useState<LogSupport | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [filters, setFilters] = useState<LogFilters>(NO_FILTERS);
  const [sort, setSort] = useState<LogSort>(INITIAL_SORT);

  useEffect(() => {
    let stopped = false;
    const fail = (e: unknown) => {
      if (stopped) return;
      setError(friendlyError(e));
      setRequests([]);
    };
    loadLogSupport()
      .then((s) => {
        if (!stopped) setSupport(s);
      })
      .catch(fail);
    readLogRequests(
      (page, done) => {
        setRequests((prev) => (page.length ? [...prev, ...page] : prev));
        if (done) setLoaded(true);
      },
      () => stopped,
    ).catch(fail);
    return () => {
      stopped = true;
    };
  }, []);

  const rows = useMemo(() => {
    if (error) return [];
    const tenant = support?.tenant ?? null;
    return buildLogRows(requests, support?.workOrders ?? [], support?.departments ?? new Map(), {
      calendar: tenantCalendar(tenant),
      today: localToday(),
      timeZone: tenantTimeZone(tenant),
      soonDays: dueSoonDays(tenant),
    });
  }, [requests, support, error]);
  const shown = useMemo(
    () => sortLogRows(filterLogRows(rows, filters), sort),
    [rows, filters, sort],
  );
  const departments = useMemo(
    () =>
      [...(support?.departments ?? new Map<string, string>())]
        .map(([id, name]) => ({ id, name }))
        .sort((a, b) => a.name.localeCompare(b.name)),
    [support],
  );
  const busy = !error && (!loaded || !support);

  return (
    <div className="log-screen">
      <StepHeader
        kicker="Requests"
        title="All requests"
        lede="Every request — open or closed — searchable by request number or requester and filterable by status, received date, and department. Download exactly the rows you're looking at."
      />
      {error ? (
        <Banner tone="over" title="Something went wrong">
          {error}
        </Banner>
      ) : null}
      <LogFilterForm filters={filters} departments={departments} onChange={setFilters} />
      <div className="log-bar">
        <p role="status" aria-live="polite">
          Showing {shown.length} of {rows.length} {nounFor(rows.length, 'request', 'requests')}
          {busy ? ' — still reading requests…' : ''}
        </p>
        {/* The visible words stay the button's name (speech users say what they see); the
            longer wording is its description. */}
        <button
          type="button"
          className="btn"
          disabled={shown.length === 0}
          aria-describedby="log-download-hint"
          onClick={() => download(logCsv(shown), logCsvFileName(new Date()))}
        >
          Download spreadsheet ({shown.length})
        </button>
        <span id="log-download-hint" className="visually-hidden">
          Download the {shown.length} requests shown as a spreadsheet
        </span>
      </div>
      <LogTable rows={shown} sort={sort} onSort={setSort} />
      {!busy && shown.length === 0 ? (
        <p className="log-empty">No requests match the filters.</p>
      ) : null}
    </div>
  );
}
