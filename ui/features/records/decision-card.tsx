/**
 * One file waiting for a decision: its facts, the AI suggestion boxes, an
 * earlier decision on the identical file, and the decision buttons or the
 * form to keep it private. The action gate decides what is enabled and why not.
 */
import type { PersonLabel } from '../../shared/session/person-label';
import { useState } from 'react';
import { Link } from 'react-router-dom';
import { InfoTip } from '../../shared/ui/info-tip';
import type { ExemptionEntry } from '../../domain/exemption-catalog';
import { decisionArgs, type SingleDecision } from '../../domain/review/bulk-decisions';
import { fileActionGate, type Verdict } from '../../domain/review/file-action-gate';
import { threadMeta } from '../../domain/review/inbox-threads';
import { PRIOR_STATE_WORDS, type ReuseOffer } from '../../domain/review/prior-decisions';
import { DEADLINE_PILL_TEXT, type DeadlineTone } from '../../domain/review/review-queue';
import {
  piiCategoryLabel,
  pretickedIds,
  type ExemptionSuggestion,
  type PiiSuggestion,
} from '../../domain/review/suggestions';
import type { ReviewFile, Viewer } from './review-data';
import { ReviewTags, tagsEditable, type ReviewFlag } from './review-tags';

export interface WithholdDraft {
  fileId: string;
  ticked: string[];
  other: string;
}

export interface CardRunning {
  pii: boolean;
  exemption: boolean;
  rescan: boolean;
  tags?: boolean;
}

export interface DecisionCardProps {
  /** Shows a member by name (the id stays when the directory is not at hand). */
  personLabel?: PersonLabel;
  file: ReviewFile;
  viewer: Viewer;
  requestLabel: (requestId: string) => string;
  deptText: string;
  options: readonly ExemptionEntry[];
  pii?: PiiSuggestion | undefined;
  exemption?: ExemptionSuggestion | undefined;
  reuse: ReuseOffer;
  tone?: DeadlineTone | null;
  selection?: { checked: boolean; onToggle: () => void } | null;
  busy: boolean;
  running: CardRunning;
  withhold: WithholdDraft | null;
  onWithholdChange: (draft: WithholdDraft | null) => void;
  onDecide: (args: SingleDecision) => void;
  onPreview: () => void;
  onRescan: () => void;
  onFindPii: () => void;
  onSuggestExemptions: () => void;
  onDismiss: (suggestionId: string) => void;
  onFlag: (flag: ReviewFlag, on: boolean) => void;
}

function GatedButton({
  verdict,
  label,
  onClick,
  disabled,
  primary,
}: {
  verdict: Verdict;
  label: string;
  onClick: () => void;
  disabled?: boolean;
  primary?: boolean;
}) {
  return (
    <span className="rv-gated">
      <button
        type="button"
        className={`btn btn-sm${primary ? ' btn-primary' : ''}`}
        disabled={!verdict.allowed || disabled}
        onClick={onClick}
      >
        {label}
      </button>
      {!verdict.allowed ? <span className="rv-reason">{verdict.reason}</span> : null}
    </span>
  );
}

function optionText(id: string, options: readonly ExemptionEntry[]): string {
  const entry = options.find((o) => o.id === id);
  return entry ? `${entry.citation} — ${entry.label}` : id;
}

function ReuseBox({
  reuse,
  options,
  requestLabel,
  personLabel,
  busy,
  onReuse,
}: {
  personLabel: PersonLabel;
  reuse: ReuseOffer;
  options: readonly ExemptionEntry[];
  requestLabel: (id: string) => string;
  busy: boolean;
  onReuse: () => void;
}) {
  if (reuse.kind === 'none') return null;
  if (reuse.kind === 'conflict') {
    return (
      <p className="rv-box rv-box-warn">
        The same file was decided differently on other requests —{' '}
        {reuse.decisions.map((d, i) => (
          <span key={d.nodeId}>
            {i > 0 ? ' · ' : ''}
            {PRIOR_STATE_WORDS[d.state]} on{' '}
            <Link to={`/requests/${d.requestId}`}>{requestLabel(d.requestId)}</Link>
          </span>
        ))}
        . Please review it yourself.
      </p>
    );
  }
  const d = reuse.decision;
  return (
    <div className="rv-box">
      <p>
        This same file was already {PRIOR_STATE_WORDS[d.state]} on{' '}
        <Link to={`/requests/${d.requestId}`}>{requestLabel(d.requestId)}</Link> by{' '}
        {personLabel(d.decidedBy)}
        {d.decidedAt ? ` on ${d.decidedAt.slice(0, 10)}` : ''}
        {d.exemptions.length > 0
          ? ` (${d.exemptions.map((id) => optionText(id, options)).join('; ')})`
          : ''}
        .
      </p>
      {reuse.reusable ? (
        <button type="button" className="btn btn-sm" disabled={busy} onClick={onReuse}>
          Use that same decision here
        </button>
      ) : (
        <p className="rv-note">
          Can&apos;t reuse — the earlier decision didn&apos;t list a reason.
        </p>
      )}
    </div>
  );
}

function WithholdForm({
  draft,
  options,
  busy,
  onChange,
  onSubmit,
}: {
  draft: WithholdDraft;
  options: readonly ExemptionEntry[];
  busy: boolean;
  onChange: (draft: WithholdDraft | null) => void;
  onSubmit: () => void;
}) {
  const toggle = (id: string) =>
    onChange({
      ...draft,
      ticked: draft.ticked.includes(id)
        ? draft.ticked.filter((t) => t !== id)
        : [...draft.ticked, id],
    });
  const group = (source: ExemptionEntry['source']) => options.filter((o) => o.source === source);
  const box = (o: ExemptionEntry) => (
    <label key={o.id} className="rv-check">
      <input type="checkbox" checked={draft.ticked.includes(o.id)} onChange={() => toggle(o.id)} />{' '}
      <span className="mono">{o.citation}</span> — {o.label}
      {o.notes ? <span className="rv-note"> {o.notes}</span> : null}
    </label>
  );
  const agency = group('tenant-authored');
  const ready = draft.ticked.length > 0 || draft.other.trim() !== '';
  return (
    <div className="rv-withhold">
      <h3>
        Reasons to keep this private <span aria-hidden="true">*</span>
        <span className="visually-hidden"> (required)</span>{' '}
        <InfoTip label="About reasons to keep a file private">
          Pick every legal reason that applies. The reasons are included in the letter the requester
          receives.
        </InfoTip>
      </h3>
      <fieldset>
        <legend>Standard legal reasons</legend>
        {group('attorney-pack').map(box)}
      </fieldset>
      {agency.length > 0 ? (
        <fieldset>
          <legend>Your agency&apos;s added reasons</legend>
          {agency.map(box)}
        </fieldset>
      ) : null}
      <label className="field">
        <span className="field-label">
          Another reason (not in the lists above){' '}
          <InfoTip label="About another reason">
            Use this only for a real legal basis that is not in the lists above.
          </InfoTip>
        </span>
        <textarea
          rows={2}
          placeholder="e.g. HIPAA — protected health information"
          value={draft.other}
          onChange={(e) => onChange({ ...draft, other: e.target.value })}
        />
      </label>
      <div className="actions">
        <button
          type="button"
          className="btn btn-sm btn-primary"
          disabled={!ready || busy}
          onClick={onSubmit}
        >
          Keep private — don&apos;t release
        </button>
        <button type="button" className="btn btn-sm btn-quiet" onClick={() => onChange(null)}>
          Cancel
        </button>
      </div>
    </div>
  );
}

export function DecisionCard(props: DecisionCardProps) {
  const personLabel = props.personLabel ?? ((id: string | null | undefined) => id ?? '—');
  const { file, viewer, busy, running, options } = props;
  const [confirmRemove, setConfirmRemove] = useState(false);
  const gate = fileActionGate(file, viewer.previewTypes);
  const hasBytes = (file.size ?? 0) > 0;
  const meta = threadMeta(file);
  const kindPill =
    file.containerItemKind === 'message'
      ? 'Email'
      : file.containerItemKind === 'attachment'
        ? 'Attachment'
        : 'Not reviewed';
  const withholdOpen = props.withhold?.fileId === file.id ? props.withhold : null;
  const optionIds = new Set(options.map((o) => o.id));
  const decide = (to: SingleDecision['to']) => props.onDecide(decisionArgs(file.id, to));
  const rescanVerdict = gate.rescan;
  const threadParts = [
    meta.from ? `from ${meta.from} ` : '',
    meta.date ? `· ${meta.date} ` : '',
    meta.subject ? `· re: ${meta.subject} ` : '',
    meta.zipPath ? `· path ${meta.zipPath}` : '',
  ].join('');

  return (
    <article className="card card-pad rv-card" aria-label={file.name}>
      <div className="rv-card-head">
        {props.selection ? (
          <input
            type="checkbox"
            aria-label={`Select ${file.name} for bulk actions`}
            checked={props.selection.checked}
            onChange={props.selection.onToggle}
          />
        ) : null}
        <h3 className="rv-name">{file.name}</h3>
        <ReviewTags
          flags={file}
          editable={tagsEditable(file.state)}
          disabled={busy || !!running.tags}
          onFlag={props.onFlag}
          scanState={file.scanState}
        />
        {props.tone ? (
          <span className={`pill pill-sm pill-${props.tone}`}>
            {DEADLINE_PILL_TEXT[props.tone]}
          </span>
        ) : null}
        <span className="pill pill-sm">{kindPill}</span>
      </div>
      <div className="rv-head-actions">
        <GatedButton verdict={gate.preview} label="Preview" onClick={props.onPreview} />
        {viewer.ai.pii && hasBytes ? (
          <button
            type="button"
            className="btn btn-sm"
            disabled={running.pii}
            onClick={props.onFindPii}
          >
            {running.pii
              ? 'Searching…'
              : props.pii
                ? 'Search again (AI)'
                : 'Find personal info (AI)'}
          </button>
        ) : null}
        {viewer.ai.exemption && hasBytes && options.length > 0 ? (
          <button
            type="button"
            className="btn btn-sm"
            disabled={running.exemption}
            onClick={props.onSuggestExemptions}
          >
            {running.exemption
              ? 'Checking…'
              : props.exemption
                ? 'Check again (AI)'
                : 'Suggest reasons to withhold (AI)'}
          </button>
        ) : null}
        {viewer.mayRescan && hasBytes ? (
          <span className="rv-gated">
            <button
              type="button"
              className="btn btn-sm btn-quiet"
              disabled={running.rescan || !rescanVerdict.allowed}
              onClick={props.onRescan}
            >
              {running.rescan || !rescanVerdict.allowed
                ? 'Re-checking for viruses…'
                : 'Re-check for viruses'}
            </button>
            <InfoTip label="About re-checking for viruses">
              Re-checks the file for viruses. This does not change your decision about the file.
            </InfoTip>
          </span>
        ) : null}
      </div>
      <p className="rv-meta">
        <Link to={`/requests/${file.requestId}`}>{props.requestLabel(file.requestId)}</Link> ·{' '}
        {props.deptText}
        {file.uploadedBy ? ` · uploaded by ${personLabel(file.uploadedBy)}` : ''} ·{' '}
        {(file.createdAt ?? '').slice(0, 10)}
      </p>
      {threadParts ? <p className="rv-meta">{threadParts.trim()}</p> : null}

      {props.pii ? (
        <div className="rv-box">
          <p>
            <strong>Personal info the AI spotted (please confirm)</strong>
            {props.pii.detections.length === 0
              ? ' — none found in this file.'
              : ` (${props.pii.detections.length})`}
          </p>
          <ul className="rv-detections">
            {props.pii.detections.map((d, i) => (
              <li key={i}>
                <span className="pill pill-sm pill-warn">{piiCategoryLabel(d.category)}</span>{' '}
                {d.snippet}
                {d.locator ? ` · ${d.locator}` : ''}
              </li>
            ))}
          </ul>
          <p className="rv-note">
            {props.pii.disclaimer ||
              'These are suggestions for you to review — nothing is hidden automatically.'}
            {props.pii.modelId ? (
              <InfoTip label="About these suggestions">
                Found by {props.pii.modelId}
                {props.pii.promptVersion ? ` (version ${props.pii.promptVersion})` : ''}.
              </InfoTip>
            ) : null}
          </p>
          <button
            type="button"
            className="btn btn-sm btn-quiet"
            onClick={() => props.onDismiss(props.pii!.id)}
          >
            Dismiss these suggestions
          </button>
        </div>
      ) : null}

      {props.exemption ? (
        <div className="rv-box">
          <p>
            <strong>Reasons to withhold the AI suggested (please confirm)</strong>
            {props.exemption.exemptions.length === 0
              ? ' — none suggested for this file.'
              : ` (${props.exemption.exemptions.length})`}
          </p>
          <ul className="rv-detections">
            {props.exemption.exemptions.map((e, i) => (
              <li key={i}>
                <span className="mono">{e.citation || optionText(e.id, options)}</span>
                {e.label ? ` — ${e.label}` : ''}
                {e.reasoning ? ` · ${e.reasoning}` : ''}
              </li>
            ))}
          </ul>
          <p className="rv-note">
            {props.exemption.disclaimer ||
              'These are suggestions for you to review — nothing is withheld automatically.'}
          </p>
          <div className="actions">
            {props.exemption.exemptions.length > 0 && !withholdOpen ? (
              <button
                type="button"
                className="btn btn-sm"
                onClick={() =>
                  props.onWithholdChange({
                    fileId: file.id,
                    ticked: pretickedIds(props.exemption!.exemptions, optionIds),
                    other: '',
                  })
                }
              >
                Use these as a starting point
              </button>
            ) : null}
            <button
              type="button"
              className="btn btn-sm btn-quiet"
              onClick={() => props.onDismiss(props.exemption!.id)}
            >
              Dismiss these suggestions
            </button>
          </div>
        </div>
      ) : null}

      <ReuseBox
        reuse={props.reuse}
        options={options}
        requestLabel={props.requestLabel}
        personLabel={personLabel}
        busy={busy}
        onReuse={() => {
          if (props.reuse.kind !== 'earlier') return;
          const d = props.reuse.decision;
          props.onDecide(
            decisionArgs(file.id, d.state, { exemptions: d.exemptions, adoptedFrom: d.nodeId }),
          );
        }}
      />

      {withholdOpen ? (
        <WithholdForm
          draft={withholdOpen}
          options={options}
          busy={busy}
          onChange={props.onWithholdChange}
          onSubmit={() =>
            props.onDecide(
              decisionArgs(file.id, 'withheld', {
                exemptions: withholdOpen.ticked,
                otherReason: withholdOpen.other,
              }),
            )
          }
        />
      ) : (
        <div className="rv-decisions">
          <span className="rv-gated">
            <GatedButton
              verdict={gate.clear}
              label="OK to release"
              primary
              disabled={busy}
              onClick={() => decide('cleared')}
            />
            <InfoTip label="About OK to release">
              Marks this file as fine to give to the requester as-is, with nothing removed.
            </InfoTip>
          </span>
          <GatedButton
            verdict={gate.redact}
            label="Black out parts first"
            disabled={busy}
            onClick={() => decide('needs_redaction')}
          />
          <span className="rv-gated">
            <button
              type="button"
              className="btn btn-sm"
              disabled={busy}
              onClick={() => props.onWithholdChange({ fileId: file.id, ticked: [], other: '' })}
            >
              Keep private — don&apos;t release
            </button>
            <InfoTip label="About keeping a file private" cite="§87(2)">
              The file is not given to the requester. You&apos;ll be asked for a reason, which is
              included in the letter they receive.
            </InfoTip>
          </span>
          {confirmRemove ? (
            <span className="rv-confirm" role="group" aria-label="Confirm removal">
              Remove this file? It has nothing to review. This is recorded and can&apos;t be undone
              here.{' '}
              <button
                type="button"
                className="btn btn-sm"
                disabled={busy}
                onClick={() => {
                  setConfirmRemove(false);
                  decide('discarded');
                }}
              >
                Yes, remove
              </button>{' '}
              <button
                type="button"
                className="btn btn-sm btn-quiet"
                onClick={() => setConfirmRemove(false)}
              >
                No
              </button>
            </span>
          ) : (
            <button
              type="button"
              className="btn btn-sm btn-quiet"
              disabled={busy}
              onClick={() => setConfirmRemove(true)}
            >
              Remove — file is empty
            </button>
          )}
        </div>
      )}
    </article>
  );
}
