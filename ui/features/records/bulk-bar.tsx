/**
 * The bar shown while files are selected: pick one decision, see how many of
 * the selection it applies to and why the rest are skipped, then apply.
 */
import { useState } from 'react';
import type { ExemptionEntry } from '../../domain/exemption-catalog';
import {
  BULK_TARGETS,
  BULK_TARGET_LABELS,
  bulkEligibility,
  bulkPreviewLine,
  type BulkFile,
  type BulkTarget,
} from '../../domain/review/bulk-decisions';
import { InfoTip } from '../../shared/ui/info-tip';

export interface BulkBarProps {
  selected: readonly BulkFile[];
  total: number;
  options: readonly ExemptionEntry[];
  busy: boolean;
  onSelectAll: () => void;
  onClear: () => void;
  onApply: (target: BulkTarget, exemptions: string[]) => void;
}

export function BulkBar({
  selected,
  total,
  options,
  busy,
  onSelectAll,
  onClear,
  onApply,
}: BulkBarProps) {
  const [target, setTarget] = useState<BulkTarget | null>(null);
  const [reasons, setReasons] = useState<string[]>([]);
  if (selected.length === 0) return null;
  const eligibility = target ? bulkEligibility(selected, target) : null;
  const ordered = [
    ...options.filter((o) => o.source === 'attorney-pack'),
    ...options.filter((o) => o.source === 'tenant-authored'),
  ];
  const needsReason = target === 'withheld' && reasons.length === 0;
  const eligible = eligibility?.eligible.length ?? 0;
  const cancel = () => {
    setTarget(null);
    setReasons([]);
  };
  return (
    <section className="card card-pad rv-bulk" aria-label="Bulk actions">
      <div className="actions">
        <strong>{selected.length} selected</strong>
        {selected.length < total ? (
          <button type="button" className="btn btn-sm btn-quiet" onClick={onSelectAll}>
            Select all {total}
          </button>
        ) : null}
        <button type="button" className="btn btn-sm btn-quiet" onClick={onClear}>
          Clear selection
        </button>
        <span>Apply to all selected:</span>
        {BULK_TARGETS.map((t) => (
          <button
            key={t}
            type="button"
            className={`btn btn-sm${target === t ? ' btn-primary' : ''}`}
            aria-pressed={target === t}
            disabled={busy}
            onClick={() => {
              setTarget(t);
              setReasons([]);
            }}
          >
            {BULK_TARGET_LABELS[t]}
          </button>
        ))}
        <InfoTip label="About bulk actions">
          The decision is applied to each selected file that can take it, one after another. Files
          already decided, or still being checked for viruses, are skipped and counted.
        </InfoTip>
      </div>
      {target && eligibility ? (
        <div className="rv-bulk-confirm">
          <p>{bulkPreviewLine(target, eligibility, selected.length)}</p>
          {target === 'withheld' ? (
            <fieldset>
              <legend>
                Reasons to withhold <span aria-hidden="true">*</span>
                <span className="visually-hidden"> (required)</span>
              </legend>
              {ordered.map((o) => (
                <label key={o.id} className="rv-check">
                  <input
                    type="checkbox"
                    checked={reasons.includes(o.id)}
                    onChange={() =>
                      setReasons(
                        reasons.includes(o.id)
                          ? reasons.filter((r) => r !== o.id)
                          : [...reasons, o.id],
                      )
                    }
                  />{' '}
                  {o.label} ({o.citation})
                </label>
              ))}
            </fieldset>
          ) : null}
          <div className="actions">
            <button
              type="button"
              className="btn btn-sm btn-primary"
              disabled={busy || eligible === 0 || needsReason}
              onClick={() => {
                onApply(target, reasons);
                cancel();
              }}
            >
              {eligible === 0 ? 'Nothing eligible' : `Apply to ${eligible}`}
            </button>
            <button type="button" className="btn btn-sm btn-quiet" onClick={cancel}>
              Cancel
            </button>
          </div>
        </div>
      ) : null}
    </section>
  );
}
