/** "How we're doing": the agency's standing under the records law, and its activity history. */
import { useMemo, useState } from 'react';
import { localToday } from '../../domain/calendar-date';
import { nounFor } from '../../domain/plural';
import {
  ALL_TIME,
  isAllTime,
  periodDateText,
  resolvePeriod,
  scopeToPeriod,
  type PeriodChoice,
} from '../../domain/reports/report-period';
import { computeScorecard, percentText } from '../../domain/reports/scorecard';
import { Banner } from '../../shared/ui/banner';
import { InfoTip } from '../../shared/ui/info-tip';
import { StepHeader } from '../../shared/ui/page-parts';
import { downloadAuditLog } from './audit-download';
import { PeriodPicker } from './period-picker';
import { ExemptionTable, Headline, SummaryRow } from './report-parts';
import { useReportRecords } from './use-report-records';
import './reports.css';

export default function ComplianceScreen() {
  const load = useReportRecords(false, 'scorecard');
  const [choice, setChoice] = useState<PeriodChoice>(ALL_TIME);
  const [downloading, setDownloading] = useState(false);
  const [downloadFailed, setDownloadFailed] = useState(false);
  const today = localToday();
  const todayText = periodDateText(today);
  const period = resolvePeriod(choice, new Date());

  const card = useMemo(() => {
    if (load.state !== 'ready') return null;
    const { requests, appeals, files } = load.records;
    const scoped = scopeToPeriod(period, requests, { appeals, files });
    return computeScorecard(
      scoped.requests,
      scoped.appeals,
      scoped.files,
      load.calendar,
      today,
      new Date(),
      load.soonDays,
    );
    // The period's bounds, not the object, decide the figures.
  }, [load, period.startMs, period.endMs, today]); // eslint-disable-line react-hooks/exhaustive-deps

  const status =
    load.state === 'loading'
      ? 'Computing from the record…'
      : load.state === 'failed'
        ? "Couldn't load the record"
        : `As of ${todayText}`;

  const download = async () => {
    if (load.state !== 'ready') return;
    setDownloading(true);
    setDownloadFailed(false);
    try {
      await downloadAuditLog(load.tenantId);
    } catch (error) {
      console.error('[audit-log]', error);
      setDownloadFailed(true);
    } finally {
      setDownloading(false);
    }
  };

  return (
    <div className="report" aria-busy={load.state === 'loading'}>
      <StepHeader
        kicker="Compliance scorecard"
        title="How we're doing"
        lede="These numbers update on their own as the desk works — nothing is kept as a running total."
      />
      <p className="report-status" role="status">
        {status}
      </p>
      {load.state === 'failed' ? (
        <Banner tone="over" title="Couldn't load the scorecard">
          Something went wrong loading these numbers, so the scorecard and the activity-history
          download are unavailable. Please refresh the page.
        </Banner>
      ) : (
        <>
          <PeriodPicker
            legend="Scorecard period"
            value={choice}
            onChange={setChoice}
            help={
              <InfoTip label="About the period" placement="bottom">
                Pick a period to scope the figures below (by when each request arrived). The
                activity-history download further down stays the complete record, not just this
                period.
              </InfoTip>
            }
          />
          {card ? (
            <>
              <section className="report-headlines" aria-label="Headline figures">
                <Headline
                  title="Months active"
                  value={String(card.monthsActive)}
                  unit={nounFor(card.monthsActive, 'month', 'months')}
                />
                <Headline
                  title="Requests handled"
                  value={String(card.totalRequests)}
                  unit={nounFor(card.totalRequests, 'request', 'requests')}
                />
                <Headline
                  title="On-time"
                  value={percentText(card.onTimePct)}
                  spoken={card.onTimePct === undefined ? 'no data yet' : undefined}
                  note="of resolved"
                />
                <Headline
                  title="Appeals we lost"
                  value={String(card.lostAppeals)}
                  unit={nounFor(card.lostAppeals, 'appeal', 'appeals')}
                  over={card.lostAppeals > 0}
                />
              </section>
              <section className="card card-pad report-section" aria-labelledby="sc-summary-h">
                <h2 id="sc-summary-h">Request &amp; appeal summary</h2>
                <p className="report-gloss">
                  {isAllTime(period)
                    ? `The desk's standing as of ${todayText}.`
                    : `Scoped to ${period.label}.`}
                </p>
                <dl className="report-rows">
                  <SummaryRow label="Open requests" value={card.openRequests} />
                  <SummaryRow
                    label="Overdue today"
                    value={card.overdueOpen}
                    over={card.overdueOpen > 0}
                    pill={card.overdueOpen > 0 ? 'past the deadline' : undefined}
                  />
                  <SummaryRow label="Resolved requests" value={card.resolvedRequests} />
                  <SummaryRow
                    label="On-time (of resolved)"
                    value={`${card.onTimeRequests} / ${card.resolvedRequests}`}
                  />
                  <SummaryRow label="Appeals received" value={card.totalAppeals} />
                  <SummaryRow label="Appeals we lost" value={card.lostAppeals} />
                </dl>
              </section>
              <section className="card card-pad report-section" aria-labelledby="sc-exemptions-h">
                <h2 id="sc-exemptions-h">
                  Reasons we withheld records{' '}
                  <InfoTip label="About withholding reasons" cite="POL §87(2)">
                    When records are kept back, the law requires a reason from §87(2). This shows
                    which reasons this agency actually uses, and how often.
                  </InfoTip>
                </h2>
                <p className="report-gloss">Which reasons this agency actually relies on.</p>
                <ExemptionTable mix={card.exemptionMix} />
              </section>
            </>
          ) : null}
          <section className="card card-pad report-section" aria-labelledby="sc-history-h">
            <h2 id="sc-history-h">Activity history</h2>
            <p className="report-gloss">
              A complete, unchangeable record of everything that happened.
            </p>
            <p>Download the full activity history as a spreadsheet for your auditor or attorney.</p>
            <button
              type="button"
              className="btn btn-primary"
              disabled={load.state !== 'ready' || downloading}
              aria-describedby={load.state === 'ready' ? undefined : 'sc-history-wait'}
              onClick={() => void download()}
            >
              {downloading ? 'Preparing download…' : 'Download activity history (spreadsheet)'}
            </button>
            {load.state === 'ready' ? null : (
              <p id="sc-history-wait" className="report-gloss">
                Available once the record finishes loading.
              </p>
            )}
            {downloadFailed ? (
              <Banner tone="over" title="Download failed">
                We could not prepare the download. Please try again.
              </Banner>
            ) : null}
          </section>
        </>
      )}
    </div>
  );
}
