/** "Your desk": deadlines, money and department work across every open request. */
import { useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { currentUserNames, loadTenant } from '../../../shared/data/tenant-context';
import type { BusinessCalendar } from '../../../domain/business-calendar';
import { localToday } from '../../../domain/calendar-date';
import { DUE_SOON_BUSINESS_DAYS, dueSoonDays } from '../../../domain/deadline-light';
import { countOf } from '../../../domain/plural';
import { LIGHT_LABELS } from '../../../domain/deadline-light';
import { buildOpenItems } from '../../../domain/open-items';
import { tenantCalendar } from '../../../domain/tenant-calendar';
import { Banner } from '../../../shared/ui/banner';
import { Pill } from '../../../shared/ui/deadline-instrument';
import { InfoTip } from '../../../shared/ui/info-tip';
import { EmptyState, ScrollRegion, StepHeader } from '../../../shared/ui/page-parts';
import { readSession } from '../../../shared/session/read-session';
import { relativeDueHint } from '../../../domain/relative-hint';
import { departmentRows, NO_DEPARTMENTS_TEXT } from './department-rows';
import { loadDesk, type DeskData } from './desk-data';
import {
  deadlineTiles,
  emptyItemsText,
  filterNoticeText,
  INITIAL_DESK_VIEW,
  scopedItems,
  showsReviewQueueNotice,
  toggleFilter,
  visibleItems,
  withScope,
  type DeskView,
} from './desk-items';
import { MONEY_HEADING, MONEY_NOTE, moneyTiles } from './money-tiles';
import { OpenItemsTable } from './open-items-table';
import '../desk-work.css';
import './dashboard.css';

const EMPTY: DeskData = { requests: [], workOrders: [], departments: [], fees: [] };

export default function DashboardScreen() {
  const navigate = useNavigate();
  const [data, setData] = useState<DeskData>(EMPTY);
  const [roles, setRoles] = useState<string[]>([]);
  const [me, setMe] = useState<string[]>([]);
  const [calendar, setCalendar] = useState<BusinessCalendar>(() => tenantCalendar());
  const [soonDays, setSoonDays] = useState(DUE_SOON_BUSINESS_DAYS);
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState(false);
  const [view, setView] = useState<DeskView>(INITIAL_DESK_VIEW);
  const itemsRef = useRef<HTMLElement>(null);

  useEffect(() => {
    let live = true;
    (async () => {
      try {
        const [session, names] = await Promise.all([readSession(), currentUserNames()]);
        if (!live) return;
        setRoles(session.roles);
        setMe(names);
        const desk = await loadDesk(session.tenantId);
        if (live) setData(desk);
      } catch (error) {
        console.error('[dashboard]', error);
        if (live) setFailed(true);
      } finally {
        if (live) setLoading(false);
      }
    })();
    loadTenant()
      .then((tenant) => {
        if (!live || !tenant) return;
        setCalendar(tenantCalendar(tenant));
        setSoonDays(dueSoonDays(tenant));
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);

  const today = localToday();
  const items = useMemo(
    () => buildOpenItems(data.requests, calendar, today, soonDays),
    [data.requests, calendar, today, soonDays],
  );
  const inScope = scopedItems(items, view.scope, me);
  const shown = visibleItems(items, view, me);
  const mineCount = scopedItems(items, 'mine', me).length;
  const tiles = deadlineTiles(inScope, view.filter);
  const departments = departmentRows(data.departments, data.workOrders, calendar, today, soonDays);
  const empty = emptyItemsText(view);

  const pressTile = (light: 'over' | 'warn') => {
    setView((v) => toggleFilter(v, light));
    itemsRef.current?.scrollIntoView({ behavior: 'smooth', block: 'start' });
  };

  return (
    <div className="dashboard" aria-busy={loading}>
      <StepHeader
        kicker="Your desk"
        title="Today"
        lede={
          <>
            What needs your attention across every open request and appeal.{' '}
            <InfoTip label="What the colors mean" placement="bottom">
              "Red" = a deadline passed. "Amber" = due within{' '}
              {countOf(soonDays, 'business day', 'business days')}. "Green" = on track.
            </InfoTip>
          </>
        }
      />
      {failed ? (
        <Banner tone="over" title="Couldn't load">
          We couldn't load your desk just now. Try refreshing.
        </Banner>
      ) : null}
      {showsReviewQueueNotice(roles) ? (
        <Banner
          tone="info"
          title="Your review queue"
          actions={
            <button
              type="button"
              className="btn btn-primary btn-sm"
              onClick={() => navigate('/review')}
            >
              Go to review
            </button>
          }
        >
          Documents waiting on your review live on the review queue. Open it to clear, redact, or
          withhold records.
        </Banner>
      ) : null}

      <section className="desk-tiles" aria-label="Deadlines">
        {tiles.map((tile) =>
          tile.toggle ? (
            <button
              key={tile.light}
              type="button"
              className={`tile tile-${tile.light}${tile.emphasised ? ' tile-emphasis' : ''}`}
              aria-pressed={tile.toggle.pressed}
              onClick={() => pressTile(tile.light as 'over' | 'warn')}
            >
              {/* The name is the visible words plus a hidden hint, so it starts with what is seen. */}
              <span className="tile-title">{tile.title}</span>{' '}
              <span className="tile-count mono">{tile.countText}</span>{' '}
              <span className="visually-hidden">{tile.toggle.hint}</span>
            </button>
          ) : (
            <div key={tile.light} className={`tile tile-${tile.light}`}>
              <span className="tile-title">{tile.title}</span>
              <span className="tile-count mono">{tile.countText}</span>
            </div>
          ),
        )}
      </section>

      <section className="desk-money" aria-labelledby="desk-money-h">
        <h2 id="desk-money-h">
          {MONEY_HEADING} <span className="section-note">{MONEY_NOTE}</span>
        </h2>
        {moneyTiles(data.fees).map((tile) => (
          <div key={tile.key} className={`tile tile-${tile.tone}`}>
            <span className="tile-title">{tile.title}</span>
            <span className="tile-count mono">{tile.amount}</span>
            <span className="tile-unit">{tile.countText}</span>
          </div>
        ))}
      </section>

      <section className="desk-items" ref={itemsRef} aria-labelledby="desk-items-h">
        <h2 id="desk-items-h">
          Open items <span className="section-note">requests &amp; appeals</span>
        </h2>
        {view.filter ? (
          <button
            type="button"
            className="btn btn-quiet btn-sm"
            onClick={() => setView((v) => ({ ...v, filter: null }))}
          >
            {filterNoticeText(view.filter)}
          </button>
        ) : null}
        <div className="scope-switch" role="group" aria-label="Scope">
          <button
            type="button"
            className="btn btn-sm"
            aria-pressed={view.scope === 'mine'}
            onClick={() => setView((v) => withScope(v, 'mine'))}
          >
            Mine <span className="mono">{mineCount}</span>
          </button>
          <button
            type="button"
            className="btn btn-sm"
            aria-pressed={view.scope === 'all'}
            onClick={() => setView((v) => withScope(v, 'all'))}
          >
            All
          </button>
        </div>
        {shown.length === 0 ? (
          <EmptyState title={empty.title} body={empty.body} />
        ) : (
          <OpenItemsTable items={shown} today={today} />
        )}
      </section>

      <section className="desk-departments" aria-labelledby="desk-depts-h">
        <h2 id="desk-depts-h">
          Departments <span className="section-note">open work</span>
        </h2>
        {departments.length === 0 ? (
          <EmptyState title={NO_DEPARTMENTS_TEXT.title} body={NO_DEPARTMENTS_TEXT.body} />
        ) : (
          <ScrollRegion label="Departments">
            <table className="table">
              <thead>
                <tr>
                  <th>Department</th>
                  <th>Open work</th>
                  <th>Next due</th>
                  <th>Status</th>
                </tr>
              </thead>
              <tbody>
                {departments.map((d) => (
                  <tr key={d.id}>
                    <td>{d.name}</td>
                    <td className="mono">{d.openCount}</td>
                    <td className="mono">
                      {d.earliest ?? '—'}{' '}
                      <span className="due-hint">{relativeDueHint(d.earliest, today)}</span>
                    </td>
                    <td>
                      <Pill state={d.light} label={LIGHT_LABELS[d.light]} size="sm" />
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </ScrollRegion>
        )}
      </section>
    </div>
  );
}
