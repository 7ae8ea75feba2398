/** The assembling form: releasable files, delivered-to, fee line, and "Assemble release (n)". */
import { useId, useState } from 'react';
import { formatMoney } from '../../domain/money';
import { releaseCorrection } from '../../domain/release-correction';
import { assembleRelease } from './release-actions';
import type { AssembleData } from './release-data';
import { isReleasable } from '../../domain/release-queue';

const FEE_STATUS_LABELS: Readonly<Record<string, string>> = {
  pending: 'Pending',
  demanded: 'Demanded',
  paid: 'Paid',
  waived: 'Waived',
};

export const ASSEMBLE_NOTE =
  "Only records that are OK to release or blacked out can be released. A record still under review won't appear here.";
export const UNSCANNED_CONFIRM =
  'Release the selected files that were not scanned for viruses. Your confirmation is recorded in the audit trail.';
export const UNSCANNED_CONFIRM_NEEDED =
  'Some selected files were not scanned for viruses — confirm that they may be released.';
export const NO_RELEASABLE =
  'No releasable files yet — mark records OK to release or black them out in Review first.';

interface AssembleReleaseFormProps {
  requestId: string;
  data: AssembleData;
  defaultDeliveredTo: string;
  onAssembled: (releaseId: string, deliveredTo: string) => void;
  /** Set by a host that shares the delivered-to text with its other actions. */
  deliveredTo?: string;
  onDeliveredToChange?: (value: string) => void;
  /** What to say when nothing may be released yet. */
  emptyText?: string;
  /** The host's own action is running. */
  disabled?: boolean;
}

export function AssembleReleaseForm({
  requestId,
  data,
  defaultDeliveredTo,
  onAssembled,
  deliveredTo: sharedDeliveredTo,
  onDeliveredToChange,
  emptyText = NO_RELEASABLE,
  disabled = false,
}: AssembleReleaseFormProps) {
  const id = useId();
  const files = data.files.filter(isReleasable).sort((a, b) => a.name.localeCompare(b.name));
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [ownDeliveredTo, setOwnDeliveredTo] = useState(defaultDeliveredTo);
  const deliveredTo = sharedDeliveredTo ?? ownDeliveredTo;
  const setDeliveredTo = onDeliveredToChange ?? setOwnDeliveredTo;
  const [feeId, setFeeId] = useState('');
  const [unscannedConfirmed, setUnscannedConfirmed] = useState(false);
  const unscannedChosen = files.some((f) => selected.has(f.id) && f.scanState === 'skipped');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const toggle = (fileId: string) =>
    setSelected((s) => {
      const next = new Set(s);
      if (next.has(fileId)) next.delete(fileId);
      else next.add(fileId);
      return next;
    });

  const submit = async () => {
    setError(null);
    if (selected.size === 0) {
      setError('Select at least one file to release.');
      return;
    }
    if (unscannedChosen && !unscannedConfirmed) {
      setError(UNSCANNED_CONFIRM_NEEDED);
      return;
    }
    setBusy(true);
    try {
      const chosen = files.filter((f) => selected.has(f.id));
      const correction = releaseCorrection(chosen, data.appeals, data.packages);
      const releaseId = await assembleRelease({
        requestId,
        fileIds: chosen.map((f) => f.id),
        feeId: feeId || null,
        deliveredTo,
        releaseUnscanned: unscannedChosen && unscannedConfirmed,
        ...correction,
      });
      onAssembled(releaseId, deliveredTo.trim());
    } catch (e) {
      setError(e instanceof Error && e.message ? e.message : 'release assembly failed');
    } finally {
      setBusy(false);
    }
  };

  return (
    <form
      className="release-assemble"
      aria-label="Select files for a new release package"
      noValidate
      onSubmit={(e) => {
        e.preventDefault();
        void submit();
      }}
    >
      <p>{ASSEMBLE_NOTE}</p>
      {files.length === 0 ? (
        <p>{emptyText}</p>
      ) : (
        <fieldset>
          <legend>Releasable files</legend>
          <ul className="release-files">
            {files.map((f) => (
              <li key={f.id}>
                <label>
                  <input
                    type="checkbox"
                    checked={selected.has(f.id)}
                    onChange={() => toggle(f.id)}
                  />{' '}
                  {f.name}{' '}
                  <span className="pill pill-sm">
                    {f.state === 'redacted' ? 'Blacked out' : 'OK to release'}
                  </span>
                  {f.channel === 'external' ? (
                    <span
                      className="pill pill-sm"
                      title="An external link — delivered as a clickable link, not a downloaded file"
                    >
                      External link
                    </span>
                  ) : null}
                  {f.scanState === 'skipped' ? (
                    <span
                      className="pill pill-sm pill-warn"
                      title="Stored while the server had no virus signatures — never checked for viruses"
                    >
                      Not scanned
                    </span>
                  ) : null}
                  {f.legalHold ? (
                    <span
                      className="pill pill-sm"
                      title="On legal hold — this file can't be deleted"
                    >
                      On legal hold
                    </span>
                  ) : null}
                </label>
              </li>
            ))}
          </ul>
        </fieldset>
      )}
      <label htmlFor={`${id}-to`}>Delivered to (email/address)</label>
      <input
        id={`${id}-to`}
        className="input"
        value={deliveredTo}
        placeholder="requester@example.org"
        onChange={(e) => setDeliveredTo(e.target.value)}
      />
      <label htmlFor={`${id}-fee`}>Fee line (optional)</label>
      <select
        id={`${id}-fee`}
        className="input"
        value={feeId}
        onChange={(e) => setFeeId(e.target.value)}
      >
        <option value="">— none —</option>
        {data.fees.map((fee) => (
          <option key={fee.id} value={fee.id}>
            {formatMoney(fee.amountCents)} · {FEE_STATUS_LABELS[fee.status] ?? fee.status}
          </option>
        ))}
      </select>
      {unscannedChosen ? (
        <label className="release-unscanned-confirm">
          <input
            type="checkbox"
            checked={unscannedConfirmed}
            onChange={(e) => setUnscannedConfirmed(e.target.checked)}
          />{' '}
          {UNSCANNED_CONFIRM}
        </label>
      ) : null}
      {error ? (
        <p className="release-error" role="alert">
          {error}
        </p>
      ) : null}
      <button
        type="submit"
        className="btn btn-primary"
        disabled={
          busy || disabled || selected.size === 0 || (unscannedChosen && !unscannedConfirmed)
        }
      >
        {busy ? 'Assembling…' : `Assemble release (${selected.size})`}
      </button>
    </form>
  );
}
