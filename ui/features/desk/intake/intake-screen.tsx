/** "New request": log a records request and start its clock. */
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { friendlyError } from '../../../shared/data/errors';
import { Banner } from '../../../shared/ui/banner';
import { DeadlineInstrument } from '../../../shared/ui/deadline-instrument';
import { Field } from '../../../shared/ui/field';
import { InfoTip } from '../../../shared/ui/info-tip';
import { StepHeader } from '../../../shared/ui/page-parts';
import '../desk-work.css';
import { AgencyFields } from './agency-fields';
import { CAMPAIGN_NOTICE_TITLE, campaignNoticeText } from './campaign-hint';
import { PREVIEW_TEXTS, deadlinePreview, receivedOnLine } from './deadline-preview';
import { IMPORT_TEXTS } from './dropped-file';
import { FileDrop } from './file-drop';
import { formWithImport, readImportedFile, startDraftFromFile } from './file-reading';
import { dismissDraft, type LoadedDraft } from './intake-backend';
import { DRAFT_TRACKED_FIELDS } from './intake-draft';
import {
  canSaveIntake,
  emptyIntakeForm,
  saveButtonText,
  withAgencyNow,
  type IntakeForm,
} from './intake-form';
import { INTAKE_CHANNELS, INTAKE_LABELS, INTAKE_REQUESTER_TYPES } from './intake-vocab';
import { AgencyFieldsError, saveIntake } from './save-intake';
import { useIntakeContext } from './use-intake-context';

type TextField =
  | 'requesterName'
  | 'requesterEmail'
  | 'requesterType'
  | 'channel'
  | 'requestText'
  | 'receivedDate'
  | 'receivedTime';
type Notice = 'imported' | 'draft' | null;
interface After {
  campaign: string[];
  attachFailed: boolean;
}

const ERROR_BANNER_ID = 'intake-error';

export default function IntakeScreen() {
  const navigate = useNavigate();
  const context = useIntakeContext();
  const [form, setForm] = useState<IntakeForm>(() => emptyIntakeForm(new Date()));
  const dateTimeEdited = useRef(false);
  const [keptFile, setKeptFile] = useState<File | null>(null);
  const [draft, setDraft] = useState<LoadedDraft | null>(null);
  const [notice, setNotice] = useState<Notice>(null);
  const [info, setInfo] = useState<string | null>(null);
  const [reading, setReading] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [agencyOpen, setAgencyOpen] = useState(false);
  const [after, setAfter] = useState<After | null>(null);

  // The agency's "now" replaces the workstation's once the zone is known.
  useEffect(() => {
    if (context.loadedZone)
      setForm((f) =>
        withAgencyNow(f, dateTimeEdited.current, new Date(), context.loadedZone as string),
      );
  }, [context.loadedZone]);

  useEffect(() => {
    if (error) document.getElementById(ERROR_BANNER_ID)?.focus();
  }, [error]);

  const locked = after !== null;
  const preview = deadlinePreview(form, context.calendar);

  const update = (field: TextField, value: string) => {
    if (field === 'receivedDate' || field === 'receivedTime') dateTimeEdited.current = true;
    if (draft && DRAFT_TRACKED_FIELDS.includes(field) && !draft.modified)
      setDraft({ ...draft, modified: true });
    setForm((f) => ({ ...f, [field]: value }));
  };

  const startOver = () => {
    dateTimeEdited.current = false;
    setForm(withAgencyNow(emptyIntakeForm(new Date()), false, new Date(), context.zone));
    setKeptFile(null);
    setNotice(null);
    setInfo(null);
    setError(null);
  };

  const clearDraft = async () => {
    if (!draft) return;
    setBusy(true);
    try {
      await dismissDraft(draft.id);
      setDraft(null);
      startOver();
    } catch (e) {
      setError(friendlyError(e));
    } finally {
      setBusy(false);
    }
  };

  const onFile = async (file: File) => {
    setReading(true);
    setError(null);
    setInfo(null);
    try {
      if (context.aiDraft && !draft) {
        const started = await startDraftFromFile(file, context.tenantId, form);
        setForm(started.form);
        if (started.kind === 'draft') {
          setDraft({ id: started.draftId, modified: false });
          setKeptFile(file);
          setNotice('draft');
        } else setInfo(IMPORT_TEXTS.draftUnavailable);
      } else {
        const found = await readImportedFile(file, context.zone);
        if (found.received) dateTimeEdited.current = true;
        setForm((f) => formWithImport(f, found));
        setKeptFile(file);
        setNotice('imported');
      }
    } catch (e) {
      setError(friendlyError(e));
    } finally {
      setReading(false);
    }
  };

  const save = async () => {
    setBusy(true);
    setError(null);
    try {
      const saved = await saveIntake({
        form,
        fields: context.fields,
        tenantId: context.tenantId,
        zone: context.zone,
        calendar: context.calendar,
        draft,
        keptFile,
      });
      if (saved.campaignMatches.length === 0 && !saved.attachFailed) {
        navigate('/triage');
        return;
      }
      setForm(emptyIntakeForm(new Date()));
      setKeptFile(null);
      setDraft(null);
      setNotice(null);
      setAfter({ campaign: saved.campaignMatches, attachFailed: saved.attachFailed });
    } catch (e) {
      if (e instanceof AgencyFieldsError) setAgencyOpen(true);
      setError(friendlyError(e));
    } finally {
      setBusy(false);
    }
  };

  const showImport = !locked && (!context.aiDraft || !draft);
  const disabled = locked || busy || reading;

  return (
    <div className="intake">
      <StepHeader kicker="Intake" title="New request" />
      {error ? (
        <Banner tone="over" title={IMPORT_TEXTS.errorTitle} id={ERROR_BANNER_ID} tabIndex={-1}>
          {error}
        </Banner>
      ) : null}
      {after?.attachFailed ? (
        <Banner
          tone="warn"
          actions={
            after.campaign.length === 0 ? (
              <button type="button" className="btn btn-sm" onClick={() => navigate('/triage')}>
                Continue to triage
              </button>
            ) : null
          }
        >
          {IMPORT_TEXTS.attachFailed}
        </Banner>
      ) : null}
      {after && after.campaign.length > 0 ? (
        <Banner
          tone="ok"
          title={CAMPAIGN_NOTICE_TITLE}
          actions={
            <>
              <button
                type="button"
                className="btn btn-primary btn-sm"
                onClick={() => navigate('/campaigns')}
              >
                Review campaign
              </button>
              <button type="button" className="btn btn-sm" onClick={() => navigate('/triage')}>
                Skip for now
              </button>
            </>
          }
        >
          {campaignNoticeText(after.campaign)}
        </Banner>
      ) : null}
      {info ? <Banner tone="info">{info}</Banner> : null}
      {notice === 'imported' ? (
        <Banner
          tone="info"
          title={IMPORT_TEXTS.importedTitle}
          actions={
            <button type="button" className="btn btn-sm" disabled={disabled} onClick={startOver}>
              {IMPORT_TEXTS.clear}
            </button>
          }
        >
          {IMPORT_TEXTS.importedBody}
        </Banner>
      ) : null}
      {notice === 'draft' && draft ? (
        <Banner
          tone="info"
          title={IMPORT_TEXTS.draftTitle}
          actions={
            <button
              type="button"
              className="btn btn-sm"
              disabled={disabled}
              onClick={() => void clearDraft()}
            >
              {IMPORT_TEXTS.clear}
            </button>
          }
        >
          {IMPORT_TEXTS.draftBody}
        </Banner>
      ) : null}

      {showImport ? (
        <FileDrop
          label={context.aiDraft ? IMPORT_TEXTS.startFromFile : IMPORT_TEXTS.dropLabel}
          disabled={disabled}
          onFile={(f) => void onFile(f)}
        />
      ) : null}
      {reading ? (
        <p className="loading" role="status">
          {IMPORT_TEXTS.reading}
        </p>
      ) : null}

      <form
        className="intake-form card card-pad"
        aria-label="New request"
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          if (canSaveIntake(form) && !disabled) void save();
        }}
      >
        <fieldset disabled={disabled} className="intake-fieldset">
          <div className="form-grid">
            <Field label={INTAKE_LABELS.requesterName} required>
              <input
                type="text"
                autoComplete="off"
                value={form.requesterName}
                onChange={(e) => update('requesterName', e.target.value)}
              />
            </Field>
            <Field label={INTAKE_LABELS.requesterEmail}>
              <input
                type="email"
                autoComplete="off"
                value={form.requesterEmail}
                onChange={(e) => update('requesterEmail', e.target.value)}
              />
            </Field>
            <Field label={INTAKE_LABELS.requesterType}>
              <select
                value={form.requesterType}
                onChange={(e) => update('requesterType', e.target.value)}
              >
                {INTAKE_REQUESTER_TYPES.map((t) => (
                  <option key={t.value} value={t.value}>
                    {t.label}
                  </option>
                ))}
              </select>
            </Field>
            <Field label={INTAKE_LABELS.channel}>
              <select value={form.channel} onChange={(e) => update('channel', e.target.value)}>
                {INTAKE_CHANNELS.map((c) => (
                  <option key={c.value} value={c.value}>
                    {c.label}
                  </option>
                ))}
              </select>
            </Field>
          </div>
          <Field label={INTAKE_LABELS.requestText} required>
            <textarea
              rows={6}
              placeholder={INTAKE_LABELS.requestTextPlaceholder}
              value={form.requestText}
              onChange={(e) => update('requestText', e.target.value)}
            />
          </Field>
          <AgencyFields
            fields={context.fields}
            answers={form.agencyAnswers}
            onAnswer={(key, value) =>
              setForm((f) => ({ ...f, agencyAnswers: { ...f.agencyAnswers, [key]: value } }))
            }
            open={agencyOpen}
            onToggle={setAgencyOpen}
          />
          <div className="form-grid">
            <Field label={INTAKE_LABELS.receivedDate} required>
              <input
                type="date"
                value={form.receivedDate}
                onChange={(e) => update('receivedDate', e.target.value)}
              />
            </Field>
            <Field label={INTAKE_LABELS.time} required>
              <input
                type="time"
                value={form.receivedTime}
                onChange={(e) => update('receivedTime', e.target.value)}
              />
            </Field>
          </div>
        </fieldset>

        {preview ? (
          <section className="intake-preview" aria-label={PREVIEW_TEXTS.heading}>
            <h2>
              {PREVIEW_TEXTS.heading}{' '}
              <InfoTip label={PREVIEW_TEXTS.heading} cite={PREVIEW_TEXTS.cite}>
                {PREVIEW_TEXTS.help}
              </InfoTip>
            </h2>
            <DeadlineInstrument
              state="ok"
              bigValue={preview.firstReplyDue}
              unit={PREVIEW_TEXTS.unit}
              dueDate={receivedOnLine(preview.receivedOn)}
            />
          </section>
        ) : null}

        <div className="actions">
          <button
            type="submit"
            className="btn btn-primary"
            disabled={disabled || !canSaveIntake(form)}
          >
            {saveButtonText(busy, draft !== null)}
          </button>
        </div>
      </form>
    </div>
  );
}
