/**
 * "Files to review": every file still waiting for a reviewer, the mailboxes
 * and archives with their extracted items, the files waiting to be blacked
 * out, bulk decisions and the full-text search of one request.
 */
import { usePersonLabel } from '../../shared/session/person-label';
import { useMemo, useState } from 'react';
import { Link } from 'react-router-dom';
import { InfoTip } from '../../shared/ui/info-tip';
import { EmptyState, StepHeader } from '../../shared/ui/page-parts';
import {
  blackOutAction,
  containerRows,
  containerStatusText,
  countLine,
  deadlineTone,
  DEFAULT_FILTERS,
  DEFAULT_SORT,
  filesToBlackOut,
  filterOptions,
  isDefaultControls,
  isNarrowed,
  nextSort,
  pendingFiles,
  reextractButton,
  releasableCount,
  visibleFiles,
  waitingCount,
  type Filters,
  type SortKey,
  type SortState,
} from '../../domain/review/review-queue';
import { containerSpelling } from '../../domain/review/file-action-gate';
import { storedSpelling } from '../../domain/status-machines';
import { mayUndo, undoableDecisions } from '../../domain/review/undo-decision';
import { CardFor, requestLabelOf } from './card-for';
import { BulkBar } from './bulk-bar';
import { RequestSearch } from './request-search';
import type { ReviewFile } from './review-data';
import { ReviewNotices } from './review-notices';
import { useReviewPage, type ReviewPage } from './use-review-page';
import { BlackOutDialog, type OpenBlackOut } from './redaction/black-out-dialog';
import './records.css';

const SORT_LABELS: Readonly<Record<SortKey, string>> = {
  received: 'Date received',
  deadline: 'Deadline',
  department: 'Department',
};

const FILTER_LABELS: Readonly<Record<keyof Filters, [string, string]>> = {
  status: ['Status', 'Any status'],
  requestId: ['Request', 'Any request'],
  docType: ['Type', 'Any type'],
  dept: ['Department', 'Any department'],
};

function Containers({ page }: { page: ReviewPage }) {
  const person = usePersonLabel();
  const [open, setOpen] = useState<string[]>([]);
  const rows = containerRows(page.data!.files);
  if (rows.length === 0) return null;
  const label = requestLabelOf(page);
  return (
    <section aria-labelledby="rv-containers">
      <h2 id="rv-containers">Mailboxes and archives</h2>
      {rows.map((row) => {
        const f = row.file;
        const exploded = containerSpelling(f.containerState) === 'exploded';
        const button = reextractButton(f.containerState, !!page.running[f.id]?.reextract);
        const expanded = open.includes(f.id);
        return (
          <article key={f.id} className="card card-pad rv-card" aria-label={f.name ?? 'Mailbox'}>
            <div className="rv-card-head">
              <h3 className="rv-name">{f.name}</h3>
              <span className="pill pill-sm pill-info">Mailbox / archive</span>
            </div>
            <p className="rv-meta">
              <Link to={`/requests/${f.requestId}`}>{label(f.requestId ?? '')}</Link>
              {f.uploadedBy ? ` · uploaded by ${person(f.uploadedBy)}` : ''} ·{' '}
              {(f.createdAt ?? '').slice(0, 10)} · {containerStatusText(row)}
            </p>
            <div className="actions">
              {page.viewer.mayRescan ? (
                <span className="rv-gated">
                  <button
                    type="button"
                    className="btn btn-sm"
                    disabled={button.disabled}
                    onClick={() => void page.reextract(f.id)}
                  >
                    {button.label}
                  </button>
                  <InfoTip label="What unpacking again does">
                    Opens this mailbox or archive again to pull out the messages and files inside.
                    Items you&apos;ve already reviewed are kept.
                  </InfoTip>
                </span>
              ) : null}
              {exploded && row.childCount > 0 && row.pendingChildren.length > 0 ? (
                <button
                  type="button"
                  className="btn btn-sm btn-quiet"
                  aria-expanded={expanded}
                  onClick={() =>
                    setOpen(expanded ? open.filter((o) => o !== f.id) : [...open, f.id])
                  }
                >
                  {expanded ? 'Hide items' : 'Show items'} — {row.pendingChildren.length} still to
                  review of {row.childCount}
                </button>
              ) : null}
              {exploded && row.childCount > 0 ? (
                <Link to={`/review/inbox/${f.id}`}>Open mailbox</Link>
              ) : null}
            </div>
            {exploded && row.childCount > 0 && row.pendingChildren.length === 0 ? (
              <p>All {row.childCount} items reviewed.</p>
            ) : null}
            {expanded
              ? row.pendingChildren.map((child) => (
                  <CardFor key={child.id} page={page} file={child as ReviewFile} />
                ))
              : null}
          </article>
        );
      })}
    </section>
  );
}

function BlackOutList({ page, files }: { page: ReviewPage; files: ReviewFile[] }) {
  const person = usePersonLabel();
  const [editing, setEditing] = useState<OpenBlackOut | null>(null);
  if (files.length === 0) return null;
  const label = requestLabelOf(page);
  const open = (f: ReviewFile, editor: OpenBlackOut['editor']) =>
    setEditing({
      editor,
      fileNodeId: f.id,
      fileName: f.name ?? '',
      contentType: f.contentType ?? '',
    });
  return (
    <section id="rv-redact" aria-labelledby="rv-redact-title">
      <h2 id="rv-redact-title">Waiting to be blacked out</h2>
      {files.map((f) => {
        const action = blackOutAction(f);
        const sendBack = mayUndo(f, deciderOf(page));
        const foreign =
          f.decidedBy &&
          !page.viewer.isRao &&
          page.viewer.userName !== null &&
          !(page.viewer.names ?? [page.viewer.userName]).includes(f.decidedBy);
        return (
          <article key={f.id} className="card card-pad rv-card" aria-label={f.name}>
            <div className="rv-card-head">
              <h3 className="rv-name">{f.name}</h3>
              <span className="pill pill-sm pill-warn">Needs blacking out</span>
            </div>
            <p className="rv-meta">
              <Link to={`/requests/${f.requestId}`}>{label(f.requestId)}</Link>
              {f.uploadedBy ? ` · uploaded by ${person(f.uploadedBy)}` : ''} ·{' '}
              {(f.createdAt ?? '').slice(0, 10)}
              {f.decidedBy ? ` · sent here by ${person(f.decidedBy)}` : ''}
            </p>
            {foreign ? (
              <p className="rv-note">
                Sent here by {person(f.decidedBy)}. You can black this file out, but only{' '}
                {person(f.decidedBy)} or your records officer can change the decision about it.
              </p>
            ) : null}
            {action.kind === 'video' ? (
              <p className="rv-note">
                Video can&apos;t be blacked out. Send it back and decide whether to release or keep
                it private.
              </p>
            ) : null}
            {action.kind === 'video' ? null : action.kind === 'editor' ? (
              <p>
                <button type="button" className="btn btn-sm" onClick={() => open(f, action.editor)}>
                  {action.label}
                </button>
              </p>
            ) : (
              <p className="rv-note">
                This file can&apos;t be blacked out here. Download it, black it out in another
                program, then upload the result back.{' '}
                <button type="button" className="btn btn-sm" onClick={() => open(f, 'external')}>
                  Black out in another program
                </button>
              </p>
            )}
            {sendBack ? (
              <p>
                <button
                  type="button"
                  className="btn btn-sm btn-quiet"
                  disabled={page.busy}
                  onClick={() => void page.undo(f)}
                >
                  Send back for a new decision
                </button>
              </p>
            ) : null}
          </article>
        );
      })}
      {editing ? (
        <BlackOutDialog
          open={editing}
          exemptionOptions={page.data?.options ?? []}
          onClose={() => setEditing(null)}
          onSaved={() => void page.reload().catch(() => undefined)}
        />
      ) : null}
    </section>
  );
}

function deciderOf(page: ReviewPage) {
  const names = page.viewer.names ?? (page.viewer.userName ? [page.viewer.userName] : []);
  return { names, isRao: page.viewer.isRao };
}

const RECENT_DECISIONS = 20;

/** The viewer's latest decisions, each of which can be taken back. */
function RecentDecisions({ page }: { page: ReviewPage }) {
  const person = usePersonLabel();
  // Files waiting to be blacked out are sent back from their own cards above.
  const files = undoableDecisions(
    (page.data?.files ?? []).filter((f) => storedSpelling(f.state) !== 'needs_redaction'),
    deciderOf(page),
    RECENT_DECISIONS,
  );
  if (files.length === 0) return null;
  const label = requestLabelOf(page);
  return (
    <section aria-labelledby="rv-decided">
      <h2 id="rv-decided">
        Decided recently{' '}
        <InfoTip label="About taking a decision back">
          A decision can be taken back by the person who made it or by your records officer. The
          file then waits for a decision again. Files already sent to the requester stay sent.
        </InfoTip>
      </h2>
      <ul className="rv-decided">
        {files.map((f) => (
          <li key={f.id} className="file-row">
            <span>
              <strong>{f.name}</strong> ·{' '}
              <Link to={`/requests/${f.requestId}`}>{label(f.requestId)}</Link> ·{' '}
              {DECIDED_LABELS[storedSpelling(f.state)] ?? f.state}
              {f.decidedBy ? ` by ${person(f.decidedBy)}` : ''}
              {f.decidedAt ? ` · ${f.decidedAt.slice(0, 10)}` : ''}
            </span>{' '}
            <button
              type="button"
              className="btn btn-sm btn-quiet"
              disabled={page.busy}
              aria-label={`Undo decision on ${f.name}`}
              onClick={() => void page.undo(f)}
            >
              Undo decision
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}

const DECIDED_LABELS: Readonly<Record<string, string>> = {
  cleared: 'OK to release',
  withheld: 'Kept private',
};

const CARD_PAGE = 100;

export default function ReviewQueueScreen() {
  const page = useReviewPage();
  const [sort, setSort] = useState<SortState>(DEFAULT_SORT);
  const [filters, setFilters] = useState<Filters>(DEFAULT_FILTERS);
  const [queryText, setQueryText] = useState('');
  // Cards are drawn a page at a time: thousands of full decision cards at once would hold
  // the list back for seconds, and a reviewer works from the top.
  const [cardsShown, setCardsShown] = useState(CARD_PAGE);
  const data = page.data;
  const derived = useMemo(() => {
    if (!data) return null;
    const pending = pendingFiles(data.files);
    const controls = { filters, query: queryText, sort };
    return {
      pending,
      visible: visibleFiles(pending, controls, data.ctx),
      containers: containerRows(data.files),
      blackOut: filesToBlackOut(data.files),
      releasable: releasableCount(data.files),
      options: filterOptions(pending, data.ctx),
      controls,
    };
  }, [data, filters, queryText, sort]);

  const header = <StepHeader kicker="Documents" title="Files to review" />;
  if (!data || !derived) {
    return (
      <main className="rv-page">
        {header}
        <ReviewNotices page={page} />
        {!page.error ? <p role="status">Loading…</p> : null}
      </main>
    );
  }
  const waiting = waitingCount(derived.pending.length, derived.containers);
  const now = new Date();
  const selectedFiles = derived.visible.filter((f) => page.selected.includes(f.id));
  const requestOptions = [...new Set(derived.pending.map((f) => f.requestId))]
    .map((id) => ({ id, label: data.ctx.requests.get(id)?.displayId ?? id }))
    .sort((a, b) => a.label.localeCompare(b.label));
  const nothing =
    derived.pending.length === 0 &&
    derived.blackOut.length === 0 &&
    derived.containers.length === 0;

  return (
    <main className="rv-page">
      {header}
      <p className="rv-count">
        {waiting} waiting
        {derived.blackOut.length > 0 ? (
          <>
            {' · '}
            <a href="#rv-redact">{derived.blackOut.length} to black out →</a>
          </>
        ) : null}
      </p>
      <ReviewNotices page={page} />
      <section className="card card-pad rv-guide" aria-label="Before you decide on a file">
        <p>
          <strong>Before you decide on a file</strong>{' '}
          <InfoTip label="About deciding on a file">
            Open a file with Preview to see a marked, logged copy of it. The decision you record
            here is what gets saved to the record. Look for:
          </InfoTip>
        </p>
        <ul className="rv-checklist">
          {[
            'SSNs / taxpayer IDs',
            'Dates of birth',
            'Minors',
            'Medical information',
            'Witness identities',
            'LE-sensitive material',
          ].map((item) => (
            <li key={item}>{item}</li>
          ))}
        </ul>
      </section>

      {nothing ? (
        derived.releasable > 0 ? (
          <EmptyState
            title="Nothing to review"
            body="Every file has been reviewed. Some records are now ready to send out."
            action={
              <Link className="btn btn-primary" to="/release">
                Go to the release queue
              </Link>
            }
          />
        ) : (
          <EmptyState
            title="Nothing to review"
            body="Every file has been reviewed. New uploads will show up here."
          />
        )
      ) : null}

      <Containers page={page} />

      {derived.pending.length > 0 ? (
        <section aria-labelledby="rv-pending">
          <h2 id="rv-pending">Waiting for a decision</h2>
          <div className="rv-controls">
            <label className="field">
              <span className="field-label">Search files</span>
              <input
                type="search"
                value={queryText}
                onChange={(e) => setQueryText(e.target.value)}
              />
            </label>
            {(Object.keys(FILTER_LABELS) as (keyof Filters)[]).map((key) =>
              derived.options[key].show ? (
                <label key={key} className="field">
                  <span className="field-label">{FILTER_LABELS[key][0]}</span>
                  <select
                    value={filters[key]}
                    onChange={(e) => setFilters({ ...filters, [key]: e.target.value })}
                  >
                    <option value="all">{FILTER_LABELS[key][1]}</option>
                    {derived.options[key].options.map((o) => (
                      <option key={o.value} value={o.value}>
                        {o.label}
                      </option>
                    ))}
                  </select>
                </label>
              ) : null,
            )}
            <div className="actions" role="group" aria-label="Sort by">
              {(Object.keys(SORT_LABELS) as SortKey[]).map((key) => (
                <button
                  key={key}
                  type="button"
                  className={`btn btn-sm${sort.key === key ? ' btn-primary' : ' btn-quiet'}`}
                  aria-pressed={sort.key === key}
                  onClick={() => setSort(nextSort(sort, key))}
                >
                  {SORT_LABELS[key]}
                  {sort.key === key ? (sort.dir === 'asc' ? ' ↑' : ' ↓') : ''}
                </button>
              ))}
              {!isDefaultControls(derived.controls) ? (
                <button
                  type="button"
                  className="btn btn-sm btn-quiet"
                  onClick={() => {
                    setSort(DEFAULT_SORT);
                    setFilters(DEFAULT_FILTERS);
                    setQueryText('');
                  }}
                >
                  Reset
                </button>
              ) : null}
            </div>
          </div>
          <p className="rv-count" role="status">
            {countLine(
              derived.visible.length,
              derived.pending.length,
              isNarrowed(derived.controls),
            )}
          </p>
          <BulkBar
            selected={selectedFiles}
            total={derived.visible.length}
            options={data.options}
            busy={page.busy}
            onSelectAll={() => page.setSelected(derived.visible.map((f) => f.id))}
            onClear={() => page.setSelected([])}
            onApply={(target, reasons) => void page.bulk(selectedFiles, target, reasons)}
          />
          {derived.visible.length === 0 ? (
            <EmptyState
              title="No files match"
              body="No files match your search or filters. Try clearing them."
            />
          ) : null}
          {derived.visible.slice(0, cardsShown).map((f) => (
            <CardFor
              key={f.id}
              page={page}
              file={f}
              selectable
              tone={deadlineTone(data.ctx.requests.get(f.requestId)?.responseDue, now)}
            />
          ))}
          {derived.visible.length > cardsShown ? (
            <button
              type="button"
              className="btn btn-sm"
              onClick={() => setCardsShown((n) => n + CARD_PAGE)}
            >
              Show {Math.min(CARD_PAGE, derived.visible.length - cardsShown)} more of{' '}
              {derived.visible.length - cardsShown} remaining files
            </button>
          ) : null}
          <RequestSearch
            requests={requestOptions}
            pendingIds={new Set(derived.pending.map((f) => f.id))}
            options={data.options}
            busy={page.busy}
            onApply={(ids, target, reasons) =>
              page.bulk(
                ids.map((id) => page.fileById.get(id)).filter((f): f is ReviewFile => !!f),
                target,
                reasons,
              )
            }
          />
        </section>
      ) : null}

      <BlackOutList page={page} files={derived.blackOut} />
      <RecentDecisions page={page} />
    </main>
  );
}
