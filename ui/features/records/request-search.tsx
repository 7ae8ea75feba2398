/**
 * Full-text search across one request's files, emails and attachments, so a
 * name found in one file can be dealt with in every file that holds it.
 */
import { useState } from 'react';
import type { ExemptionEntry } from '../../domain/exemption-catalog';
import {
  BULK_TARGETS,
  BULK_TARGET_LABELS,
  type BulkTarget,
} from '../../domain/review/bulk-decisions';
import { friendlyError } from '../../shared/data/errors';
import { InfoTip } from '../../shared/ui/info-tip';
import { searchRequest, type SearchOutcome } from './review-actions';
import { countOf } from '../../domain/plural';

export interface RequestSearchProps {
  requests: { id: string; label: string }[];
  pendingIds: ReadonlySet<string>;
  options: readonly ExemptionEntry[];
  busy: boolean;
  onApply: (fileIds: string[], target: BulkTarget, exemptions: string[]) => Promise<void>;
}

function Snippet({ text, start, length }: { text: string; start: number; length: number }) {
  return (
    <span className="rv-snippet">
      {text.slice(0, start)}
      <mark>{text.slice(start, start + length)}</mark>
      {text.slice(start + length)}
    </span>
  );
}

export function RequestSearch({
  requests,
  pendingIds,
  options,
  busy,
  onApply,
}: RequestSearchProps) {
  const [requestId, setRequestId] = useState(requests[0]?.id ?? '');
  const [term, setTerm] = useState('');
  const [searching, setSearching] = useState(false);
  const [result, setResult] = useState<SearchOutcome | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [picked, setPicked] = useState<string[]>([]);
  const [target, setTarget] = useState<BulkTarget>('cleared');
  const [reasons, setReasons] = useState<string[]>([]);
  const current = requests.some((r) => r.id === requestId) ? requestId : (requests[0]?.id ?? '');

  const run = async () => {
    if (term.trim().length < 2) {
      setResult({ ok: false, reason: 'bad-term' });
      return;
    }
    setSearching(true);
    setFailure(null);
    setPicked([]);
    try {
      setResult(await searchRequest(current, term.trim()));
    } catch (error) {
      setResult(null);
      setFailure(friendlyError(error));
    } finally {
      setSearching(false);
    }
  };

  const selectable = result?.ok
    ? result.hits.filter((h) => pendingIds.has(h.fileId)).map((h) => h.fileId)
    : [];
  const needsReason = target === 'withheld' && reasons.length === 0;

  return (
    <section className="card card-pad rv-search" aria-labelledby="rv-search-title">
      <h2 id="rv-search-title">
        Search this request{' '}
        <InfoTip label="What is this?">
          Find a name, address, or phrase across every file, email, and attachment in this request,
          then black out or withhold the matches together — so a name redacted in one file doesn’t
          survive in another. Search is for reviewers only; requesters never see it.
        </InfoTip>
      </h2>
      <form
        className="actions"
        onSubmit={(e) => {
          e.preventDefault();
          void run();
        }}
      >
        {requests.length > 1 ? (
          <label className="field">
            <span className="field-label">Request</span>
            <select value={current} onChange={(e) => setRequestId(e.target.value)}>
              {requests.map((r) => (
                <option key={r.id} value={r.id}>
                  {r.label}
                </option>
              ))}
            </select>
          </label>
        ) : null}
        <label className="field">
          <span className="field-label">Words to find</span>
          <input type="search" value={term} onChange={(e) => setTerm(e.target.value)} />
        </label>
        <button type="submit" className="btn btn-sm" disabled={searching}>
          {searching ? 'Searching…' : 'Search'}
        </button>
      </form>
      {failure ? <p role="alert">{failure}</p> : null}
      {result && !result.ok ? (
        <p role="status">
          {result.reason === 'no-request'
            ? 'That request couldn’t be found.'
            : 'Enter at least two characters to search.'}
        </p>
      ) : null}
      {result?.ok && result.hits.length === 0 ? (
        <div role="status">
          <p className="empty-state-title">No matches</p>
          <p>
            Nothing in this request matched. {countOf(result.scanned, 'file', 'files')} searched.
          </p>
        </div>
      ) : null}
      {result?.ok && result.hits.length > 0 ? (
        <>
          <p role="status">
            {result.hits.length} of {countOf(result.scanned, 'file', 'files')} matched.
          </p>
          <ul className="rv-hits">
            {result.hits.map((hit) => {
              const canPick = pendingIds.has(hit.fileId);
              const name = hit.fileName || '(unnamed file)';
              return (
                <li key={hit.fileId}>
                  {canPick ? (
                    <input
                      type="checkbox"
                      aria-label={`Select ${name}`}
                      checked={picked.includes(hit.fileId)}
                      onChange={() =>
                        setPicked(
                          picked.includes(hit.fileId)
                            ? picked.filter((p) => p !== hit.fileId)
                            : [...picked, hit.fileId],
                        )
                      }
                    />
                  ) : null}{' '}
                  <strong>{name}</strong> · {countOf(hit.matchCount, 'match', 'matches')}
                  {!canPick ? (
                    <span className="rv-note"> already decided — open the request to act</span>
                  ) : null}
                  {hit.snippets.map((s, i) => (
                    <div key={i}>
                      <Snippet text={s.text} start={s.matchStart} length={s.matchLength} />
                    </div>
                  ))}
                </li>
              );
            })}
          </ul>
          {selectable.length > 0 ? (
            <div className="rv-search-apply">
              <div className="actions">
                {picked.length < selectable.length ? (
                  <button
                    type="button"
                    className="btn btn-sm btn-quiet"
                    onClick={() => setPicked(selectable)}
                  >
                    Select all {selectable.length} matched files
                  </button>
                ) : (
                  <button
                    type="button"
                    className="btn btn-sm btn-quiet"
                    onClick={() => setPicked([])}
                  >
                    Clear selection
                  </button>
                )}
              </div>
              <fieldset>
                <legend>Apply</legend>
                {BULK_TARGETS.map((t) => (
                  <label key={t} className="rv-check">
                    <input
                      type="radio"
                      name="rv-search-target"
                      checked={target === t}
                      onChange={() => setTarget(t)}
                    />{' '}
                    {BULK_TARGET_LABELS[t]}
                  </label>
                ))}
              </fieldset>
              {target === 'withheld' ? (
                <fieldset>
                  <legend>Reason to withhold (applies to all selected)</legend>
                  {options.map((o) => (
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
              <button
                type="button"
                className="btn btn-sm btn-primary"
                disabled={busy || picked.length === 0 || needsReason}
                onClick={() => void onApply(picked, target, reasons).then(() => setPicked([]))}
              >
                Apply to {countOf(picked.length, 'file', 'files')}
              </button>
              {needsReason ? (
                <p className="rv-note">Pick at least one reason to withhold.</p>
              ) : null}
            </div>
          ) : null}
        </>
      ) : null}
    </section>
  );
}
