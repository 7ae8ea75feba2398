/** One active assignment: deadlines, what to return, files, uploads, links and next actions. */
import { useId, useState, type DragEvent } from 'react';
import type { BusinessCalendar } from '../../domain/business-calendar';
import type { CalendarDate } from '../../domain/calendar-date';
import { deadlineLight, type DeadlineLight } from '../../domain/deadline-light';
import { Pill } from '../../shared/ui/deadline-instrument';
import { InfoTip } from '../../shared/ui/info-tip';
import { ProgressBar } from '../../shared/ui/progress-bar';
import {
  ACTIVE_STATUS_LABELS,
  assignmentActions,
  closingFields,
  hasLiveFiles,
  parseReturnSpec,
  progressText,
  specIsEmpty,
  type ClosingForm,
} from './assignment-rules';
import { EvidenceLinkPanel } from './evidence-link-panel';
import { FileRows, type ReviewFlag } from './file-rows';
import type { Assignment, AssignmentFile, AssignmentRequest } from './respond-data';
import type { UploadItem } from './upload-batch';

const PILL_TEXT: Readonly<Record<DeadlineLight, string>> = {
  ok: 'ON TRACK',
  warn: 'DUE SOON',
  over: 'OVERDUE',
  neutral: '—',
};

const FORMS: Readonly<
  Record<ClosingForm, { label: string; placeholder: string; submit: string; tip?: string }>
> = {
  records: {
    label: "Confirm you've provided all your records",
    placeholder: 'e.g. All 12 responsive emails and the permit file are attached.',
    submit: 'Confirm: these are all my records',
  },
  'no-records': {
    label: 'Where did you look for these records?',
    placeholder: 'Systems, files, and date ranges you searched…',
    submit: 'Confirm: no matching records found',
    tip: "What you write here backs the records officer's sworn statement to the requester that a thorough search was done.",
  },
  bounce: {
    label: "Why isn't this for your department?",
    placeholder: 'e.g. These records belong to Public Works…',
    submit: 'Send back to the records officer',
    tip: "The records officer will send it to the right department. The town's deadline for the request keeps running.",
  },
};

export interface AssignmentCardProps {
  order: Assignment;
  request: AssignmentRequest | undefined;
  deptName: string;
  files: readonly AssignmentFile[];
  others: readonly { deptName: string; status: string }[];
  uploads: readonly UploadItem[];
  busy: boolean;
  calendar: BusinessCalendar;
  today: CalendarDate;
  openForm: ClosingForm | null;
  note: string;
  onNote: (text: string) => void;
  onOpenForm: (form: ClosingForm | null) => void;
  onMove: (to: string, fields?: Record<string, unknown>) => void;
  onUpload: (files: File[]) => void;
  onClearUploads: () => void;
  onFlag: (file: AssignmentFile, flag: ReviewFlag, on: boolean) => void;
  onReload: () => void;
}

export function AssignmentCard(props: AssignmentCardProps) {
  const { order, request, files, busy, calendar, today, openForm } = props;
  const [dragging, setDragging] = useState(false);
  const legal = request?.substantiveResponseDue ?? request?.initialResponseDue ?? null;
  const spec = parseReturnSpec(order.returnSpecJson);
  const inProgress = order.status === 'in_progress';
  const heading = `${request?.displayId ?? order.requestId} · ${props.deptName}`;
  const uploadsOpen = props.uploads.some((u) => u.status === 'uploading');

  const onDrop = (e: DragEvent<HTMLDivElement>) => {
    e.preventDefault();
    setDragging(false);
    if (busy || !inProgress) return;
    props.onUpload([...e.dataTransfer.files]);
  };

  return (
    <article className="card assignment-card" aria-label={heading}>
      <h3>{heading}</h3>
      <div>
        <Pill
          state="neutral"
          size="sm"
          label={ACTIVE_STATUS_LABELS[order.status ?? ''] ?? order.status}
        />
      </div>
      <div className="deadline-lines">
        <DeadlineLine
          label="Legal deadline"
          date={legal}
          light={deadlineLight(calendar, legal, today)}
          tip={
            <InfoTip label="About the legal deadline" cite="POL §89">
              The date the agency must respond by under NY FOIL. It sits on the request itself and
              never moves because a department runs late — missing it is a statutory violation.
            </InfoTip>
          }
        />
        <DeadlineLine
          label="Your internal target"
          date={order.internalDue}
          light={deadlineLight(calendar, order.internalDue, today)}
        />
      </div>
      {request?.sourceText ? <p className="source-text">{request.sourceText}</p> : null}
      {order.returnSpecInstructions || !specIsEmpty(spec) ? (
        <section>
          <h4>What to return</h4>
          {order.returnSpecInstructions || spec.instructions ? (
            <p>{order.returnSpecInstructions ?? spec.instructions}</p>
          ) : null}
          {spec.recordTypes ? <p>Record types: {spec.recordTypes.join(', ')}</p> : null}
          {spec.dateRange ? (
            <p>
              Date range: {spec.dateRange.from ?? '(any)'} — {spec.dateRange.to ?? '(any)'}
            </p>
          ) : null}
          {spec.formats ? <p>Formats: {spec.formats.join(', ')}</p> : null}
          {spec.exclusions ? <p>Exclude: {spec.exclusions}</p> : null}
        </section>
      ) : null}
      <section>
        <h4>Attached records</h4>
        <FileRows files={files} busy={busy} onFlag={props.onFlag} />
      </section>
      {inProgress ? (
        <div
          className={`drop-zone${dragging ? ' is-dragging' : ''}${busy ? ' is-busy' : ''}`}
          onDragOver={(e) => {
            e.preventDefault();
            e.dataTransfer.dropEffect = busy ? 'none' : 'copy';
            setDragging(!busy);
          }}
          onDragLeave={() => setDragging(false)}
          onDrop={onDrop}
        >
          <label>
            Attach records — drag files here or choose them. They land as pending review and are
            never requester-visible until cleared.{' '}
            <input
              type="file"
              multiple
              disabled={busy}
              onChange={(e) => {
                const chosen = [...(e.target.files ?? [])];
                e.target.value = '';
                if (chosen.length) props.onUpload(chosen);
              }}
            />
          </label>
        </div>
      ) : (
        <p className="hint">
          Start work on this assignment to attach records.{' '}
          <InfoTip label="Why uploads are locked">
            Acknowledge the assignment, then choose Start work. Attaching records before work begins
            is blocked so the audit trail reads in order.
          </InfoTip>
        </p>
      )}
      {props.uploads.length ? (
        <ul className="upload-list">
          {props.uploads.map((u) => (
            <li key={u.id}>
              <div>
                {u.name} —{' '}
                {u.status === 'uploading'
                  ? 'Uploading…'
                  : u.status === 'done'
                    ? 'Uploaded'
                    : 'Failed'}
              </div>
              <ProgressBar
                label={`${u.name} upload progress`}
                value={u.status === 'done' ? 1 : u.total ? u.loaded / u.total : null}
                tone={u.status === 'done' ? 'ok' : u.status === 'failed' ? 'over' : 'neutral'}
              />
              <div className="hint">{u.error ?? progressText(u.loaded, u.total)}</div>
            </li>
          ))}
          {!uploadsOpen ? (
            <li>
              <button type="button" className="btn btn-quiet btn-sm" onClick={props.onClearUploads}>
                Clear
              </button>
            </li>
          ) : null}
        </ul>
      ) : null}
      {inProgress ? (
        <EvidenceLinkPanel requestId={order.requestId} onAdded={props.onReload} />
      ) : null}
      {props.others.length ? (
        <section>
          <h4>Other departments also working this request</h4>
          <ul>
            {props.others.map((o, i) => (
              <li key={i}>
                {o.deptName} — {o.status}
              </li>
            ))}
          </ul>
        </section>
      ) : null}
      {openForm ? (
        <ClosingFormView
          form={openForm}
          note={props.note}
          busy={busy}
          onNote={props.onNote}
          onCancel={() => props.onOpenForm(null)}
          onSubmit={() => {
            const { to, ...fields } = closingFields(openForm, props.note);
            props.onMove(to, fields);
          }}
        />
      ) : (
        <div className="actions">
          {assignmentActions(order.status, hasLiveFiles(files)).map((a) => (
            <button
              key={a.label}
              type="button"
              className={a.kind === 'move' ? 'btn btn-primary btn-sm' : 'btn btn-sm'}
              disabled={busy}
              onClick={() => (a.kind === 'move' ? props.onMove(a.to) : props.onOpenForm(a.form))}
            >
              {a.label}
            </button>
          ))}
        </div>
      )}
    </article>
  );
}

function DeadlineLine({
  label,
  date,
  light,
  tip,
}: {
  label: string;
  date: string | null;
  light: DeadlineLight;
  tip?: React.ReactNode;
}) {
  return (
    <div>
      <span>{label}</span> {tip} <Pill state={light} size="sm" label={PILL_TEXT[light]} />{' '}
      <span className="mono">{date ?? '—'}</span>
    </div>
  );
}

function ClosingFormView({
  form,
  note,
  busy,
  onNote,
  onCancel,
  onSubmit,
}: {
  form: ClosingForm;
  note: string;
  busy: boolean;
  onNote: (text: string) => void;
  onCancel: () => void;
  onSubmit: () => void;
}) {
  const texts = FORMS[form];
  const noteId = useId();
  return (
    <div className="routing-form">
      <div className="field">
        <span className="field-label">
          <label htmlFor={noteId}>{texts.label}</label>
          {texts.tip ? (
            <>
              {' '}
              <InfoTip label="Why we ask" cite={form === 'no-records' ? 'POL §89(3)' : undefined}>
                {texts.tip}
              </InfoTip>
            </>
          ) : null}
        </span>
        <textarea
          id={noteId}
          value={note}
          placeholder={texts.placeholder}
          onChange={(e) => onNote(e.target.value)}
        />
      </div>
      <div className="actions">
        <button
          type="button"
          className="btn btn-primary btn-sm"
          disabled={busy || !note.trim()}
          onClick={onSubmit}
        >
          {texts.submit}
        </button>
        <button type="button" className="btn btn-quiet btn-sm" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </div>
  );
}
