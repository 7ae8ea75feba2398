/** The open-items table of the desk; long queues draw only the rows near the window. */
import { useRef } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import type { CalendarDate } from '../../../domain/calendar-date';
import { LIGHT_LABELS } from '../../../domain/deadline-light';
import type { OpenItem } from '../../../domain/open-items';
import { Pill } from '../../../shared/ui/deadline-instrument';
import { ScrollRegion } from '../../../shared/ui/page-parts';
import { relativeDueHint } from '../../../domain/relative-hint';
import { itemPath, itemRowLabel, itemTypeLabel } from './desk-items';
import { useRowWindow } from '../../../shared/ui/use-row-window';

const COLUMNS = 6;

export function OpenItemsTable({
  items,
  today,
}: {
  items: readonly OpenItem[];
  today: CalendarDate;
}) {
  const navigate = useNavigate();
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const drawn = useRowWindow(items.length, bodyRef);

  return (
    <ScrollRegion label="Open items">
      <table
        className={drawn.windowed ? 'table table-windowed' : 'table'}
        aria-rowcount={drawn.windowed ? items.length + 1 : undefined}
      >
        {drawn.windowed ? (
          <colgroup>
            <col className="col-item" />
            <col className="col-type" />
            <col />
            <col className="col-due" />
            <col className="col-status" />
            <col className="col-chevron" />
          </colgroup>
        ) : null}
        <thead>
          <tr aria-rowindex={drawn.windowed ? 1 : undefined}>
            <th>Item</th>
            <th>Type</th>
            <th>Requester</th>
            <th>Due date</th>
            <th>Status</th>
            <th aria-hidden="true" />
          </tr>
        </thead>
        <tbody ref={bodyRef}>
          {drawn.before > 0 ? (
            <tr className="row-spacer" aria-hidden="true">
              <td colSpan={COLUMNS} style={{ height: drawn.before }} />
            </tr>
          ) : null}
          {items.slice(drawn.start, drawn.end).map((item, offset) => (
            <tr
              key={item.key}
              data-row=""
              aria-rowindex={drawn.windowed ? drawn.start + offset + 2 : undefined}
              className={item.light === 'over' ? 'row-link row-overdue' : 'row-link'}
              // The number is the link (keyboard, new tab, a screen reader's list of links);
              // a click anywhere else on the row is a mouse shortcut to the same page.
              onClick={(e) => {
                if (e.target instanceof Element && e.target.closest('a')) return;
                if (window.getSelection()?.toString()) return;
                navigate(itemPath(item));
              }}
            >
              <td className="mono">
                <Link to={itemPath(item)} className="row-number" aria-label={itemRowLabel(item)}>
                  {item.displayId}
                </Link>
              </td>
              <td>{itemTypeLabel(item.kind)}</td>
              <td>{item.who}</td>
              <td className="mono">
                {item.due ?? '—'}{' '}
                <span className="due-hint">{relativeDueHint(item.due, today)}</span>
              </td>
              <td>
                <Pill state={item.light} label={LIGHT_LABELS[item.light]} size="sm" />
              </td>
              <td aria-hidden="true">›</td>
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
