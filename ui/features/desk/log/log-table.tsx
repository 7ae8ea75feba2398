/** The request log's table: three sortable headers; long logs draw only the rows near the window. */
import { useRef } from 'react';
import { Link } from 'react-router-dom';
import { LIGHT_LABELS } from '../../../domain/deadline-light';
import { nextSort, type LogRow, type LogSort, type SortColumn } from '../../../domain/request-log';
import { REQUEST_STATUS_LABELS, vocabularyLabel } from '../../../domain/vocabularies';
import { Pill } from '../../../shared/ui/deadline-instrument';
import { ScrollRegion } from '../../../shared/ui/page-parts';
import { useRowWindow } from '../../../shared/ui/use-row-window';

const COLUMNS = 7;

function SortHeader({
  column,
  label,
  sort,
  onSort,
}: {
  column: SortColumn;
  label: string;
  sort: LogSort;
  onSort: (next: LogSort) => void;
}) {
  const active = sort.column === column;
  const ariaSort = active ? (sort.direction === 'asc' ? 'ascending' : 'descending') : 'none';
  const arrow = active ? (sort.direction === 'asc' ? '▲' : '▼') : '↕';
  return (
    <th aria-sort={ariaSort}>
      <button type="button" className="log-sort" onClick={() => onSort(nextSort(sort, column))}>
        {label} <span aria-hidden="true">{arrow}</span>
      </button>
    </th>
  );
}

export function LogTable({
  rows,
  sort,
  onSort,
}: {
  rows: readonly LogRow[];
  sort: LogSort;
  onSort: (next: LogSort) => void;
}) {
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const drawn = useRowWindow(rows.length, bodyRef);
  return (
    <ScrollRegion label="All requests">
      <table
        className={drawn.windowed ? 'table table-windowed log-table' : 'table log-table'}
        aria-rowcount={drawn.windowed ? rows.length + 1 : undefined}
      >
        <thead>
          <tr aria-rowindex={drawn.windowed ? 1 : undefined}>
            <th>Request</th>
            <th>Requester</th>
            <SortHeader column="status" label="Status" sort={sort} onSort={onSort} />
            <SortHeader column="deadline" label="Deadline" sort={sort} onSort={onSort} />
            <SortHeader column="received" label="Received" sort={sort} onSort={onSort} />
            <th>Final response due</th>
            <th>Departments</th>
          </tr>
        </thead>
        <tbody ref={bodyRef}>
          {drawn.before > 0 ? (
            <tr className="row-spacer" aria-hidden="true">
              <td colSpan={COLUMNS} style={{ height: drawn.before }} />
            </tr>
          ) : null}
          {rows.slice(drawn.start, drawn.end).map((row, offset) => (
            <tr
              key={row.id}
              data-row=""
              aria-rowindex={drawn.windowed ? drawn.start + offset + 2 : undefined}
            >
              <td className="mono">
                <Link to={`/requests/${row.id}`}>{row.displayId || row.id}</Link>
              </td>
              <td>
                {row.requesterId ? (
                  <Link to={`/requesters/${row.requesterId}`}>{row.requesterName || '—'}</Link>
                ) : (
                  row.requesterName || '—'
                )}
              </td>
              <td>
                {row.status ? (
                  <Pill
                    state="neutral"
                    label={vocabularyLabel(REQUEST_STATUS_LABELS, row.status)}
                    size="sm"
                  />
                ) : (
                  '—'
                )}
              </td>
              <td>
                {row.light === 'neutral' ? (
                  '—'
                ) : (
                  <Pill state={row.light} label={LIGHT_LABELS[row.light]} size="sm" />
                )}
              </td>
              <td className="mono">{row.arrivalDate || '—'}</td>
              <td className="mono">{row.governingDue || '—'}</td>
              <td>{row.departments.length ? row.departments.join(', ') : '—'}</td>
            </tr>
          ))}
          {drawn.after > 0 ? (
            <tr className="row-spacer" aria-hidden="true">
              <td colSpan={COLUMNS} style={{ height: drawn.after }} />
            </tr>
          ) : null}
        </tbody>
      </table>
    </ScrollRegion>
  );
}
