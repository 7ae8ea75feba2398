/**
 * One mailbox or archive shown like an e-mail client: messages grouped with
 * their attachments on the left, the chosen message and its items on the
 * right, filters by decision and sender, and bulk decisions.
 */
import { usePersonLabel } from '../../shared/session/person-label';
import { useMemo, useState } from 'react';
import { Link, useParams } from 'react-router-dom';
import {
  buildThreads,
  DISPOSITION_LABELS,
  filterEntries,
  isDecided,
  progress,
  reviewBadge,
  selectableItems,
  senderOf,
  senders,
  threadMeta,
  type Disposition,
  type ThreadEntry,
} from '../../domain/review/inbox-threads';
import { isContainer, reextractButton } from '../../domain/review/review-queue';
import { InfoTip } from '../../shared/ui/info-tip';
import { NoticeCard } from '../../shared/ui/page-parts';
import { BulkBar } from './bulk-bar';
import { CardFor, requestLabelOf } from './card-for';
import type { ReviewFile } from './review-data';
import { ReviewNotices } from './review-notices';
import { useReviewPage, type ReviewPage } from './use-review-page';
import './records.css';
import { countOf } from '../../domain/plural';

function Badge({ item }: { item: ReviewFile }) {
  const badge = reviewBadge(item);
  return <span className={`pill pill-sm rv-badge-${badge.tone}`}>{badge.text}</span>;
}

function ItemView({ page, item }: { page: ReviewPage; item: ReviewFile }) {
  const person = usePersonLabel();
  if (!isDecided(item)) return <CardFor page={page} file={item} selectable />;
  const meta = threadMeta(item);
  return (
    <article className="card card-pad rv-card" aria-label={item.name}>
      <div className="rv-card-head">
        <h4 className="rv-name">{item.name}</h4>
        <Badge item={item} />
      </div>
      <p className="rv-meta">
        {item.decidedBy ? `decided by ${person(item.decidedBy)}` : 'decided'}
        {meta.from ? ` · from ${meta.from}` : ''}
      </p>
      {(item.size ?? 0) > 0 ? (
        <button type="button" className="btn btn-sm" onClick={() => page.setPreview(item)}>
          Preview
        </button>
      ) : null}
    </article>
  );
}

function ThreadDetail({ page, entry }: { page: ReviewPage; entry: ThreadEntry<ReviewFile> }) {
  const meta = threadMeta(entry.message);
  const label = requestLabelOf(page);
  const others = entry.dedupCount - 1;
  return (
    <section aria-labelledby="rv-message-title">
      <div className="card card-pad rv-card">
        <h2 id="rv-message-title" className="rv-name">
          {meta.subject || entry.message.name}
        </h2>
        <dl className="rv-meta">
          {meta.from ? (
            <div>
              <dt>From</dt>
              <dd>{meta.from}</dd>
            </div>
          ) : null}
          {meta.to ? (
            <div>
              <dt>To</dt>
              <dd>{meta.to}</dd>
            </div>
          ) : null}
          {meta.date ? (
            <div>
              <dt>Date</dt>
              <dd>{meta.date}</dd>
            </div>
          ) : null}
          {meta.zipPath ? (
            <div>
              <dt>Path</dt>
              <dd>{meta.zipPath}</dd>
            </div>
          ) : null}
          <div>
            <dt>Request</dt>
            <dd>
              <Link to={`/requests/${entry.message.requestId}`}>
                {label(entry.message.requestId)}
              </Link>
            </dd>
          </div>
        </dl>
        {others > 0 ? (
          <p className="rv-note">
            Looks like {others} other similar {others === 1 ? 'copy' : 'copies'} of this message.{' '}
            <InfoTip label="About similar copies">
              Each copy is its own record and must be reviewed on its own, even if they look the
              same.
            </InfoTip>
          </p>
        ) : null}
      </div>
      <h3>Message</h3>
      <ItemView page={page} item={entry.message} />
      {entry.attachments.length > 0 ? (
        <>
          <h3>Attachments ({entry.attachments.length})</h3>
          {entry.attachments.map((a) => (
            <ItemView key={a.id} page={page} item={a} />
          ))}
        </>
      ) : null}
    </section>
  );
}

export default function InboxScreen() {
  const person = usePersonLabel();
  const { containerId = '' } = useParams();
  const page = useReviewPage(containerId);
  const [disposition, setDisposition] = useState<Disposition>('all');
  const [custodian, setCustodian] = useState('all');
  const [current, setCurrent] = useState<string | null>(null);
  const data = page.data;
  const entries = useMemo(() => (data ? buildThreads(data.files) : []), [data]);
  const shown = useMemo(
    () => filterEntries(entries, { disposition, custodian }),
    [entries, disposition, custodian],
  );

  // Keep the chosen message while it still exists; otherwise show the first one.
  const shownId =
    current && entries.some((e) => e.message.id === current)
      ? current
      : (entries[0]?.message.id ?? null);

  if (!data) {
    return (
      <main className="rv-page">
        <ReviewNotices page={page} />
        {!page.error ? <p role="status">Loading…</p> : null}
      </main>
    );
  }
  const container = data.container;
  if (!container || !isContainer(container)) {
    return (
      <NoticeCard title="Mailbox not found">
        <p>This mailbox or archive couldn&apos;t be found.</p>
        <Link to="/review">Back to files to review</Link>
      </NoticeCard>
    );
  }
  const { reviewed, total } = progress(entries);
  const selectable = selectableItems(shown);
  const selectedItems = selectable.filter((f) => page.selected.includes(f.id));
  const entry = entries.find((e) => e.message.id === shownId) ?? null;
  const button = reextractButton(container.containerState, !!page.running[container.id]?.reextract);
  const label = requestLabelOf(page);

  return (
    <main className="rv-page">
      <header className="step-header">
        <h1>{container.name || 'Mailbox'}</h1>
        <p className="rv-count">
          {reviewed} of {total} reviewed
        </p>
        <p className="rv-meta">
          <Link to="/review">← Files to review</Link> ·{' '}
          <Link to={`/requests/${container.requestId}`}>{label(container.requestId)}</Link>
          {container.uploadedBy ? ` · uploaded by ${person(container.uploadedBy)}` : ''}
          {total > 0 && reviewed === total ? (
            <>
              {' · '}
              <Link to={`/requests/${container.requestId}#rd-release`}>Ready to release →</Link>
            </>
          ) : null}
        </p>
      </header>
      <ReviewNotices page={page} />
      <div className="rv-controls">
        <label className="field">
          <span className="field-label">Show by decision</span>
          <select
            value={disposition}
            onChange={(e) => setDisposition(e.target.value as Disposition)}
          >
            {(Object.keys(DISPOSITION_LABELS) as Disposition[]).map((d) => (
              <option key={d} value={d}>
                {DISPOSITION_LABELS[d]}
              </option>
            ))}
          </select>
        </label>
        <label className="field">
          <span className="field-label">Show by sender</span>
          <select value={custodian} onChange={(e) => setCustodian(e.target.value)}>
            <option value="all">All senders</option>
            {senders(entries).map((s) => (
              <option key={s} value={s}>
                {s}
              </option>
            ))}
          </select>
        </label>
        {page.viewer.mayRescan ? (
          <span className="rv-gated">
            <button
              type="button"
              className="btn btn-sm"
              disabled={button.disabled}
              onClick={() => void page.reextract(container.id)}
            >
              {button.label}
            </button>
            <InfoTip label="What unpacking again does">
              Opens this mailbox or archive again to pull out the messages and files inside. Items
              you&apos;ve already reviewed are kept.
            </InfoTip>
          </span>
        ) : null}
      </div>
      <BulkBar
        selected={selectedItems}
        total={selectable.length}
        options={data.options}
        busy={page.busy}
        onSelectAll={() => page.setSelected(selectable.map((f) => f.id))}
        onClear={() => page.setSelected([])}
        onApply={(target, reasons) => void page.bulk(selectedItems, target, reasons)}
      />
      <div className="rv-inbox">
        <nav aria-label="Messages">
          {shown.length === 0 ? <p>No items match this filter.</p> : null}
          <ul className="rv-thread-list">
            {shown.map((e) => {
              const meta = threadMeta(e.message);
              const pendingAttachments = e.attachments.filter((a) => !isDecided(a)).length;
              const title = meta.subject || e.message.name;
              const sender = senderOf(e);
              const parts = [
                sender !== '—' ? sender : '',
                meta.date || (e.message.createdAt ?? '').slice(0, 10),
                e.attachments.length > 0
                  ? `${countOf(e.attachments.length, 'attachment', 'attachments')}${pendingAttachments > 0 ? ` (${pendingAttachments} pending)` : ''}`
                  : '',
                e.dedupCount > 1 ? `${e.dedupCount} similar copies` : '',
              ].filter(Boolean);
              const isCurrent = e.message.id === shownId;
              return (
                <li
                  key={e.message.id}
                  className="rv-thread-row"
                  aria-current={isCurrent ? 'true' : undefined}
                >
                  {!isDecided(e.message) ? (
                    <input
                      type="checkbox"
                      aria-label={`Select ${title} for bulk actions`}
                      checked={page.selected.includes(e.message.id)}
                      onChange={() =>
                        page.setSelected(
                          page.selected.includes(e.message.id)
                            ? page.selected.filter((s) => s !== e.message.id)
                            : [...page.selected, e.message.id],
                        )
                      }
                    />
                  ) : null}{' '}
                  <button
                    type="button"
                    className="rv-thread-open"
                    onClick={() => setCurrent(e.message.id)}
                  >
                    {title}
                  </button>{' '}
                  <Badge item={e.message} />
                  <div className="rv-meta">{parts.join(' · ')}</div>
                  {e.attachments
                    .filter((a) => !isDecided(a))
                    .map((a) => (
                      <div key={a.id} className="rv-meta">
                        <input
                          type="checkbox"
                          aria-label={`Select attachment ${a.name} for bulk actions`}
                          checked={page.selected.includes(a.id)}
                          onChange={() =>
                            page.setSelected(
                              page.selected.includes(a.id)
                                ? page.selected.filter((s) => s !== a.id)
                                : [...page.selected, a.id],
                            )
                          }
                        />{' '}
                        <button
                          type="button"
                          className="rv-thread-open"
                          onClick={() => setCurrent(e.message.id)}
                        >
                          Open the message containing {a.name}
                        </button>{' '}
                        <Badge item={a} />
                      </div>
                    ))}
                </li>
              );
            })}
          </ul>
        </nav>
        <div>
          {entries.length === 0 ? <p>No items in this container yet.</p> : null}
          {entries.length > 0 && !entry ? <p>Select a message to review it.</p> : null}
          {entry ? <ThreadDetail page={page} entry={entry} /> : null}
        </div>
      </div>
    </main>
  );
}
