/** One request's legal record: its deadlines, departments, actions, fees, releases, letters and appeals. */
import { useEffect, useMemo, useState } from 'react';
import { useLocation, useNavigate, useParams } from 'react-router-dom';
import { friendlyError, UserFacingError } from '../../../shared/data/errors';
import { agencyToday } from '../../../domain/agency-today';
import { localToday } from '../../../domain/calendar-date';
import { readClockEvents, readClockState } from '../../../domain/clock-types';
import { readFeeSchedule } from '../../../domain/fees';
import { readLetterhead, type LetterComposition } from '../../../domain/letter-composer';
import { knownLetterValues } from '../../../domain/letter-composer-prefill';
import { DEFAULT_TIME_ZONE } from '../../../domain/time-zone';
import { NoticeCard } from '../../../shared/ui/page-parts';
import '../desk-work.css';
import { readIntakeFields } from '../../../domain/agency-fields';
import {
  appealReceivedEvent,
  looksAppealable,
  newAppealRecord,
  type AppealFormValues,
} from './appeal-record';
import { AppealSection } from './appeal-section';
import { newFeeRecord, type FeeFormValues } from './fee-form';
import { feeRow, paymentReceivedStep, sendDemandStep, type FeeAction } from './fee-rows';
import { FeesSection } from './fees-section';
import { LegalActionSection } from './legal-action-section';
import { legalActionRecord, offeredLegalActions, type LegalActionForm } from './legal-actions';
import { readLetterPrefill } from './letter-prefill';
import { LetterSection } from './letter-section';
import { sendFailedOutcome, sentOutcome, type SendOutcome } from './letter-send';
import {
  ActionsRecordedSection,
  ActivitySection,
  CalculationSection,
  DepartmentsSection,
} from './record-sections';
import { ReleaseSection } from './release-section';
import type { RequestBundle } from './request-data';
import { deadlinePanel } from './request-summary';
import { AssigneeLine } from './assignee-line';
import { RequestTop } from './request-top';
import { capabilitiesOf } from '../../../shared/session/roles';
import { mayRecordLegalActions, mayRevokeRelease } from './role-gates';
import {
  advanceToAssembling,
  createAppeal,
  createFee,
  sendLetter,
  setLegalHold,
  updateFee,
} from './request-writes';
import { recordClockEvent } from '../../../shared/data/clock-writes';
import { useRequestPage, type PageContext } from './use-request-page';

/** Opens every collapsed section around the target, then scrolls to it. */
function revealSection(id: string): void {
  const target = document.getElementById(id);
  if (!target) return;
  for (let el: HTMLElement | null = target; el; el = el.parentElement) {
    if (el instanceof HTMLDetailsElement) el.open = true;
  }
  target.scrollIntoView({ block: 'start' });
}

export default function RequestDetailScreen() {
  const { id = '' } = useParams();
  return <RequestDetail key={id} id={id} />;
}

function RequestDetail({ id }: { id: string }) {
  const page = useRequestPage(id);
  const location = useLocation();
  const navigate = useNavigate();
  const prefill = readLetterPrefill(location.state);
  const hasPrefill = prefill !== null;
  const ready = page.load.state === 'ready';

  // A prepared letter arrives once through the navigation state: show it, then clear it from history.
  useEffect(() => {
    if (!hasPrefill || !ready) return;
    revealSection('rd-letter');
    navigate(`${location.pathname}${location.search}${location.hash}`, {
      replace: true,
      state: null,
    });
  }, [hasPrefill, ready, location.pathname, location.search, location.hash, navigate]);

  useEffect(() => {
    if (ready && location.hash.length > 1)
      revealSection(decodeURIComponent(location.hash.slice(1)));
  }, [ready, location.hash]);

  if (page.load.state === 'loading') return <p className="loading">Loading…</p>;
  if (page.load.state === 'missing')
    return <NoticeCard title="Request">Request not found (or not yours).</NoticeCard>;
  if (page.load.state === 'failed') {
    return (
      <NoticeCard title="Request">
        <p role="alert">{page.load.message}</p>
      </NoticeCard>
    );
  }
  return (
    <RequestPage
      bundle={page.load.bundle}
      context={page.context}
      busy={page.busy}
      error={page.error}
      run={page.run}
      refresh={page.refresh}
      prefill={prefill}
      prefillId={location.key}
    />
  );
}

interface RequestPageProps {
  bundle: RequestBundle;
  context: PageContext;
  busy: boolean;
  error: string | null;
  run: (action: () => Promise<void>) => Promise<boolean>;
  refresh: () => void;
  prefill: LetterComposition | null;
  prefillId: string;
}

function RequestPage({
  bundle,
  context,
  busy,
  error,
  run,
  refresh,
  prefill,
  prefillId,
}: RequestPageProps) {
  const { request } = bundle;
  const [letterOutcome, setLetterOutcome] = useState<SendOutcome | null>(null);
  const today = localToday();
  // Dates recorded for the agency default to its own day, which the workstation's may not be.
  const agencyDay = agencyToday(context.zone);
  const clock = readClockState(request.clockStateJson);
  const events = readClockEvents(request.clockEventsJson);
  const panel = deadlinePanel(clock, context.calendar, today);
  const disabled = busy || !context.loaded;
  const canAct = mayRecordLegalActions(context.roles);
  const tenant = context.tenant;
  const letterhead = useMemo(() => {
    const stored = readLetterhead(tenant?.letterheadJson);
    // Without a letterhead the agency's own name still heads the letter.
    return stored.agencyName || typeof tenant?.name !== 'string'
      ? stored
      : { ...stored, agencyName: tenant.name };
  }, [tenant]);
  const schedule = useMemo(() => readFeeSchedule(tenant?.feeScheduleJson), [tenant]);
  const intakeFields = useMemo(() => readIntakeFields(tenant?.intakeFieldsJson), [tenant]);
  const knownLetter = useMemo(
    () =>
      knownLetterValues({
        request,
        zone: context.zone ?? DEFAULT_TIME_ZONE,
        officerName: context.officerName,
        clockEvents: readClockEvents(request.clockEventsJson),
        clockStart: readClockState(request.clockStateJson)?.deemedReceipt?.date,
        appeals: bundle.appeals,
        fees: bundle.fees.map((fee) => ({ status: fee.status, ...feeRow(fee) })),
        searches: bundle.workOrders.map((w) => ({
          department: (w.deptId && context.departments.get(w.deptId)) || w.deptId || 'Department',
          whereSearched: w.whereSearchedAttestation,
        })),
      }),
    [
      request,
      bundle.appeals,
      bundle.fees,
      bundle.workOrders,
      context.zone,
      context.officerName,
      context.departments,
    ],
  );
  const clockContext = { calendar: context.calendar, zone: context.zone ?? DEFAULT_TIME_ZONE };
  const record = (event: Parameters<typeof recordClockEvent>[2]) =>
    recordClockEvent(request.id, request, event, clockContext);
  const tenantId = () => {
    if (!context.tenantId) throw new Error('no tenant on session');
    return context.tenantId;
  };

  const saveLegalAction = (form: LegalActionForm) =>
    run(async () => {
      const result = legalActionRecord(form);
      if (!result.ok) throw new UserFacingError(result.error);
      await record(result.event);
    });

  const recordAppeal = (form: AppealFormValues) =>
    run(async () => {
      const appeal = newAppealRecord(tenantId(), request.id, form);
      const event = appealReceivedEvent(events, form.receivedAt);
      if (event) await record(event);
      await createAppeal(request.id, appeal);
    });

  const createFeeFrom = (form: FeeFormValues) =>
    run(async () => {
      const result = newFeeRecord(form, schedule);
      if (!result.ok) throw new UserFacingError(result.error);
      await createFee(tenantId(), request.id, result.fee);
    });

  const feeAction = (feeId: string, action: FeeAction) =>
    void run(async () => {
      if (action === 'waive') return updateFee(feeId, { status: 'waived' }, 'fee update failed');
      if (action === 'payment-received') {
        const step = paymentReceivedStep(events, agencyDay);
        await updateFee(feeId, step.fee, 'fee payment failed');
        if (step.clockEvent) await record(step.clockEvent);
        return;
      }
      const step = sendDemandStep(events, agencyDay);
      if (step.clockEvent) await record(step.clockEvent);
      await updateFee(feeId, step.fee, 'fee demand failed');
    });

  const send = (letter: Parameters<typeof sendLetter>[0], recipient: string) =>
    void run(async () => {
      setLetterOutcome(null);
      try {
        setLetterOutcome(
          sentOutcome(
            recipient,
            await sendLetter(letter, recipient, request.requesterName ?? '', request.id),
          ),
        );
      } catch (e) {
        setLetterOutcome(sendFailedOutcome(friendlyError(e)));
      }
    });

  return (
    <div className="request-detail" aria-busy={busy}>
      <RequestTop
        bundle={bundle}
        context={context}
        panel={panel}
        intakeFields={intakeFields}
        error={error}
        disabled={disabled}
        onHold={(hold) => void run(() => setLegalHold(request.id, hold))}
        run={run}
      />
      <AssigneeLine
        requestId={request.id}
        status={request.status}
        assignee={request.assignedRao}
        context={context}
        disabled={disabled}
        run={run}
      />
      <DepartmentsSection
        request={request}
        workOrders={bundle.workOrders}
        panel={panel}
        context={context}
        today={today}
        disabled={disabled}
        onAdvance={() => void run(() => advanceToAssembling(request.id))}
      />
      <CalculationSection clock={clock} context={context} arrivalAt={request.arrivalAt} />
      <ActionsRecordedSection events={events} />
      <ActivitySection events={bundle.events} context={context} />
      <FeesSection
        fees={bundle.fees}
        releaseHeld={clock?.releaseHeld === true}
        schedule={schedule}
        disabled={disabled}
        canAct={canAct}
        onAction={feeAction}
        onCreate={createFeeFrom}
      />
      <ReleaseSection
        requestId={request.id}
        packages={bundle.packages}
        files={bundle.files}
        fees={bundle.fees}
        appeals={bundle.appeals}
        requesterEmail={request.requesterEmail ?? ''}
        zone={context.zone}
        now={bundle.loadedAt}
        disabled={disabled}
        canRelease={capabilitiesOf(context.roles).canRelease}
        canRevoke={mayRevokeRelease(context.roles)}
        run={run}
        refresh={refresh}
      />
      <LetterSection
        prefill={prefill}
        prefillId={prefillId}
        recipientDefault={request.requesterEmail ?? ''}
        known={knownLetter}
        letterhead={letterhead}
        citable={context.citable}
        disabled={disabled || !canAct}
        outcome={letterOutcome}
        onSend={send}
      />
      <AppealSection
        appeals={bundle.appeals}
        appealable={looksAppealable(events, clock)}
        today={agencyDay}
        disabled={disabled}
        canRecord={canAct}
        onRecord={recordAppeal}
      />
      <LegalActionSection
        offered={offeredLegalActions(request.status, context.roles)}
        today={agencyDay}
        disabled={disabled}
        onSave={saveLegalAction}
      />
    </div>
  );
}
