/**
 * The top of the request page: breadcrumb and header, the summary line, the
 * legal-hold banner, the section links, the request text with its
 * submission details, and the governing deadline.
 */
import { useEffect, useState } from 'react';
import { Link } from 'react-router-dom';
import { readClockState } from '../../../domain/clock-types';
import { clockOutcomeWord } from '../../../domain/deadline-explanations';
import { LIGHT_LABELS } from '../../../domain/deadline-light';
import {
  CHANNEL_LABELS,
  REQUEST_STATUS_LABELS,
  REQUESTER_TYPE_LABELS,
  vocabularyLabel,
} from '../../../domain/vocabularies';
import { Banner } from '../../../shared/ui/banner';
import { DeadlineInstrument, Pill } from '../../../shared/ui/deadline-instrument';
import { Breadcrumb } from '../../../shared/ui/page-parts';
import type { IntakeField } from '../../../domain/agency-fields';
import { ConfirmDialog } from '../../../shared/ui/confirm-dialog';
import { CourtPacketButton } from './court-packet-button';
import { submissionDetails } from './page-rows';
import type { RequestBundle } from './request-data';
import { legalHoldBanner, sectionLinks, summaryLine, type DeadlinePanel } from './request-summary';
import type { PageContext } from './use-request-page';

interface RequestTopProps {
  bundle: RequestBundle;
  context: PageContext;
  panel: DeadlinePanel;
  intakeFields: readonly IntakeField[];
  error: string | null;
  disabled: boolean;
  onHold: (hold: boolean) => void;
  run: (action: () => Promise<void>) => Promise<boolean>;
}

const ERROR_BANNER_ID = 'rd-error';

export function RequestTop({
  bundle,
  context,
  panel,
  intakeFields,
  error,
  disabled,
  onHold,
  run,
}: RequestTopProps) {
  const { request } = bundle;
  const [confirmHold, setConfirmHold] = useState(false);

  // The actions sit far down the page; a failure is brought into view where it is reported.
  useEffect(() => {
    if (error) document.getElementById(ERROR_BANNER_ID)?.focus();
  }, [error]);
  const hold = legalHoldBanner(request.legalHold, request.displayId, context.roles);
  const details = submissionDetails(intakeFields, request.customFieldsJson);
  const name = request.requesterName ?? '—';
  // A met or withdrawn deadline no longer runs: it says so instead of "On track".
  const outcome = clockOutcomeWord(readClockState(request.clockStateJson)) ?? undefined;

  return (
    <>
      <Breadcrumb items={[{ label: 'All requests', to: '/log' }, { label: request.displayId }]} />
      <header className="rd-head">
        <h1 className="mono">{request.displayId}</h1>
        <CourtPacketButton requestId={request.id} context={context} disabled={disabled} run={run} />
        <Link to={`/requests/${request.id}/timeline`}>timeline</Link>
        <Pill state={panel.light} label={outcome ?? LIGHT_LABELS[panel.light]} />
      </header>
      {error ? (
        <Banner tone="over" title="Something went wrong" id={ERROR_BANNER_ID} tabIndex={-1}>
          {error}
        </Banner>
      ) : null}
      <p className="rd-summary">
        {request.requesterId ? <Link to={`/requesters/${request.requesterId}`}>{name}</Link> : name}
        {' · '}
        {summaryLine([
          vocabularyLabel(REQUESTER_TYPE_LABELS, request.requesterType),
          vocabularyLabel(CHANNEL_LABELS, request.channel),
          vocabularyLabel(REQUEST_STATUS_LABELS, request.status),
        ])}
      </p>
      {hold ? (
        <Banner
          tone={request.legalHold ? 'warn' : 'info'}
          actions={
            hold.button ? (
              <button
                type="button"
                className="btn btn-sm"
                disabled={disabled}
                onClick={() => setConfirmHold(true)}
              >
                {hold.button}
              </button>
            ) : null
          }
        >
          {hold.text}
        </Banner>
      ) : null}
      {confirmHold && hold?.button ? (
        <ConfirmDialog
          title={hold.button}
          question={hold.confirmation}
          confirmLabel={hold.button}
          onCancel={() => setConfirmHold(false)}
          onConfirm={() => {
            setConfirmHold(false);
            onHold(!request.legalHold);
          }}
        />
      ) : null}
      <nav className="rd-jump" aria-label="Jump to a section on this page">
        <ul>
          {sectionLinks(bundle.workOrders.length > 0).map((link) => (
            <li key={link.id}>
              <Link to={{ hash: link.id }}>{link.label}</Link>
            </li>
          ))}
        </ul>
      </nav>
      <section className="rd-section card card-pad" aria-labelledby="rd-text-h">
        <h2 id="rd-text-h">Request</h2>
        <p className="rd-source">{request.sourceText ?? ''}</p>
        {details.length > 0 ? (
          <>
            <h3>Submission details</h3>
            <dl className="rd-dl">
              {details.map((row) => (
                <div key={row.label} style={{ display: 'contents' }}>
                  <dt>{row.label}</dt>
                  <dd>{row.value}</dd>
                </div>
              ))}
            </dl>
          </>
        ) : null}
      </section>
      <section id="rd-deadline" className="rd-section" aria-label="Deadline">
        <DeadlineInstrument
          state={panel.tone}
          label={panel.caption}
          word={outcome}
          bigValue={panel.bigValue}
        />
      </section>
    </>
  );
}
