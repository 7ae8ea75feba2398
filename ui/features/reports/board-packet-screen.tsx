/** "Annual report": the agency's records work for a period, totalled for the governing board. */
import { useEffect, useMemo, useRef, useState } from 'react';
import { localToday } from '../../domain/calendar-date';
import { formatMoney } from '../../domain/money';
import { countOf } from '../../domain/plural';
import {
  FEE_KIND_REPORT_LABELS,
  packetExtras,
  printTitle,
} from '../../domain/reports/board-packet';
import {
  ALL_TIME,
  periodDateText,
  resolvePeriod,
  scopeToPeriod,
  type PeriodChoice,
} from '../../domain/reports/report-period';
import { computeScorecard, percentText } from '../../domain/reports/scorecard';
import { Banner } from '../../shared/ui/banner';
import { InfoTip } from '../../shared/ui/info-tip';
import { StepHeader } from '../../shared/ui/page-parts';
import { PeriodPicker } from './period-picker';
import { CountTable, ExemptionTable, Headline, SummaryRow } from './report-parts';
import { useReportRecords } from './use-report-records';
import './reports.css';

/** The old title comes back after printing, or after this long at the latest. */
const TITLE_RESTORE_MS = 1000;

export default function BoardPacketScreen() {
  const load = useReportRecords(true, 'board-packet');
  const [choice, setChoice] = useState<PeriodChoice>(ALL_TIME);
  const restoreRef = useRef<(() => void) | null>(null);
  const today = localToday();
  const period = resolvePeriod(choice, new Date());

  const packet = useMemo(() => {
    if (load.state !== 'ready') return null;
    const { requests, appeals, files, workOrders, fees, departments } = load.records;
    const scoped = scopeToPeriod(period, requests, { appeals, files, workOrders, fees });
    const card = computeScorecard(
      scoped.requests,
      scoped.appeals,
      scoped.files,
      load.calendar,
      today,
      new Date(),
      load.soonDays,
    );
    const extras = packetExtras(
      scoped.requests,
      scoped.appeals,
      scoped.workOrders,
      scoped.fees,
      departments,
      load.calendar,
      today,
      load.soonDays,
    );
    return { card, ...extras };
    // The period's bounds, not the object, decide the figures.
  }, [load, period.startMs, period.endMs, today]); // eslint-disable-line react-hooks/exhaustive-deps

  // Leaving the screen mid-print still puts the title back.
  useEffect(() => () => restoreRef.current?.(), []);

  const print = () => {
    restoreRef.current?.();
    const previous = document.title;
    const restore = () => {
      clearTimeout(timer);
      window.removeEventListener('afterprint', restore);
      document.title = previous;
      restoreRef.current = null;
    };
    restoreRef.current = restore;
    document.title = printTitle(period.label);
    window.addEventListener('afterprint', restore);
    const timer = setTimeout(restore, TITLE_RESTORE_MS);
    window.print();
  };

  return (
    <div className="report" aria-busy={load.state === 'loading'}>
      <StepHeader
        kicker="Board packet"
        title="Annual report"
        lede="Your FOIL work for a chosen period, totaled up for the board. Pick the period, then print or save as a PDF."
      />
      <div className="report-toolbar">
        <button
          type="button"
          className="btn btn-primary"
          disabled={load.state !== 'ready'}
          onClick={print}
        >
          Print / save PDF
        </button>
      </div>
      <PeriodPicker legend="Report period" value={choice} onChange={setChoice} />
      {load.state === 'loading' ? (
        <p className="report-status" role="status">
          Assembling the packet…
        </p>
      ) : null}
      {load.state === 'failed' ? (
        <Banner tone="over" title="Couldn't build the report">
          Something went wrong loading these numbers. Please refresh the page.
        </Banner>
      ) : null}
      {packet ? (
        <article className="report" aria-labelledby="bp-title">
          <header>
            <h2 id="bp-title" className="packet-title">
              Annual FOIL Compliance Report
            </h2>
            <p className="packet-meta">Period: {period.label}</p>
            <p className="packet-meta">
              As of {periodDateText(today)} · {countOf(packet.card.monthsActive, 'month', 'months')}{' '}
              of operation
            </p>
          </header>
          <section className="report-headlines" aria-label="Headline figures">
            <Headline title="Requests handled" value={String(packet.card.totalRequests)} />
            <Headline
              title="On-time"
              value={percentText(packet.card.onTimePct)}
              spoken={packet.card.onTimePct === undefined ? 'no data yet' : undefined}
              note="of resolved"
            />
            <Headline
              title="Open today"
              value={String(packet.card.openRequests)}
              note={`${packet.card.overdueOpen} overdue`}
              over={packet.card.overdueOpen > 0}
            />
            <Headline
              title="Appeals we lost (overturned)"
              value={String(packet.card.lostAppeals)}
              note={`of ${packet.card.totalAppeals}`}
              over={packet.card.lostAppeals > 0}
              tip={
                <InfoTip label="What an appeal we lost means">
                  An appeal we lost is one where the decision was overturned in whole or in part —
                  the records had to be released after all.
                </InfoTip>
              }
            />
          </section>
          <section className="card card-pad report-section" aria-labelledby="bp-volume-h">
            <h3 id="bp-volume-h">Request volume &amp; timeliness</h3>
            <dl className="report-rows">
              <SummaryRow label="Total requests" value={packet.card.totalRequests} />
              <SummaryRow label="Open (clock still running)" value={packet.card.openRequests} />
              <SummaryRow
                label="Overdue today"
                value={packet.card.overdueOpen}
                over={packet.card.overdueOpen > 0}
              />
              <SummaryRow label="Resolved" value={packet.card.resolvedRequests} />
              <SummaryRow
                label="On-time (of resolved)"
                value={`${packet.card.onTimeRequests} / ${packet.card.resolvedRequests}`}
              />
              <SummaryRow label="On-time rate" value={percentText(packet.card.onTimePct)} />
            </dl>
          </section>
          <section className="card card-pad report-section" aria-labelledby="bp-ended-h">
            <h3 id="bp-ended-h">How requests ended</h3>
            <CountTable head="Disposition" rows={packet.outcomeMix} />
          </section>
          <section className="card card-pad report-section" aria-labelledby="bp-exemptions-h">
            <h3 id="bp-exemptions-h">
              Reasons records were withheld{' '}
              <InfoTip label="About withholding reasons" cite="POL §87(2)">
                When records are kept back, the law requires a reason from §87(2). This shows which
                reasons this agency actually uses, and how often.
              </InfoTip>
            </h3>
            <ExemptionTable mix={packet.card.exemptionMix} />
          </section>
          <section className="card card-pad report-section" aria-labelledby="bp-appeals-h">
            <h3 id="bp-appeals-h">Appeal statistics</h3>
            <dl className="report-rows">
              <SummaryRow label="Appeals received" value={packet.card.totalAppeals} />
              <SummaryRow label="Appeals we lost (overturned)" value={packet.card.lostAppeals} />
            </dl>
            <h4>By decision</h4>
            <CountTable head="Decision" rows={packet.appealDeterminations} />
            <h4>What appeals were about</h4>
            <CountTable head="What they appealed" rows={packet.appealsByContested} />
          </section>
          <section className="card card-pad report-section" aria-labelledby="bp-depts-h">
            <h3 id="bp-depts-h">Departments</h3>
            {packet.departments.length === 0 ? (
              <p className="report-empty">No work orders routed yet.</p>
            ) : (
              <table className="report-table">
                <thead>
                  <tr>
                    <th scope="col">Department</th>
                    <th scope="col">Sent</th>
                    <th scope="col">Returned</th>
                    <th scope="col">Finished</th>
                    <th scope="col">On-time</th>
                  </tr>
                </thead>
                <tbody>
                  {packet.departments.map((d) => (
                    <tr key={d.deptId}>
                      <td>{d.deptName}</td>
                      <td className="mono">{d.total}</td>
                      <td className="mono">{d.returned}</td>
                      <td className="mono">{percentText(d.completionPct)}</td>
                      <td className="mono">
                        {d.datedReturned > 0 ? `${d.onTimeReturned} / ${d.datedReturned}` : '—'}
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
          </section>
          <section className="card card-pad report-section" aria-labelledby="bp-fees-h">
            <h3 id="bp-fees-h">Fee recovery</h3>
            <dl className="report-rows">
              <SummaryRow label="Fees assessed" value={packet.fees.assessedCount} />
              <SummaryRow label="Total assessed" value={formatMoney(packet.fees.assessedCents)} />
              <SummaryRow label="Collected" value={formatMoney(packet.fees.collectedCents)} />
              <SummaryRow label="Waived" value={formatMoney(packet.fees.waivedCents)} />
              <SummaryRow label="Outstanding" value={formatMoney(packet.fees.outstandingCents)} />
              <SummaryRow
                label="Recovery rate (of billable)"
                value={percentText(packet.fees.recoveryPct)}
              />
            </dl>
            {packet.fees.byKind.length > 0 ? (
              <>
                <h4>Assessed by kind</h4>
                <table className="report-table">
                  <thead>
                    <tr>
                      <th scope="col">Kind</th>
                      <th scope="col">Amount</th>
                    </tr>
                  </thead>
                  <tbody>
                    {packet.fees.byKind.map((k) => (
                      <tr key={k.kind}>
                        <td>{FEE_KIND_REPORT_LABELS[k.kind] ?? k.kind}</td>
                        <td className="mono">{formatMoney(k.cents)}</td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              </>
            ) : null}
          </section>
          <p className="report-gloss">
            These numbers are figured fresh from the record every time — nothing is stored as a
            running total.{' '}
            <InfoTip label="About fee amounts">
              Fee amounts here are what the clerk recorded. The actual money is handled by the
              treasurer, not this system.
            </InfoTip>
          </p>
        </article>
      ) : null}
    </div>
  );
}
