/** A requester's profile: contact details, internal notes, past requests, possible duplicates. */
import { useEffect, useMemo, useState } from 'react';
import { Link, useParams } from 'react-router-dom';
import {
  MATCHED_ON_WORDS,
  counterCheck,
  pastRequestRows,
  possibleDuplicates,
  staleCounterNote,
} from '../../../domain/requester-profile';
import {
  REQUEST_STATUS_LABELS,
  REQUESTER_TYPE_LABELS,
  vocabularyLabel,
} from '../../../domain/vocabularies';
import { friendlyError } from '../../../shared/data/errors';
import { Banner } from '../../../shared/ui/banner';
import { Breadcrumb, EmptyState, ScrollRegion } from '../../../shared/ui/page-parts';
import { loadProfile, saveNotes, type ProfileBundle } from './requester-data';
import './requester.css';

type Load =
  | { kind: 'loading' }
  | { kind: 'missing' }
  | { kind: 'failed'; message: string }
  | { kind: 'ready'; bundle: ProfileBundle };

type NotesState = 'saved' | 'unsaved' | 'saving';
const NOTES_WORDS: Readonly<Record<NotesState, string>> = {
  saved: 'Saved',
  unsaved: 'Unsaved changes',
  saving: 'Saving…',
};

export default function RequesterScreen() {
  const { id = '' } = useParams();
  // A new profile (a duplicate's link) starts from a fresh page.
  return <RequesterPage key={id} id={id} />;
}

function RequesterPage({ id }: { id: string }) {
  const [load, setLoad] = useState<Load>({ kind: 'loading' });

  useEffect(() => {
    let stopped = false;
    loadProfile(id)
      .then((bundle) => {
        if (!stopped) setLoad(bundle ? { kind: 'ready', bundle } : { kind: 'missing' });
      })
      .catch((e: unknown) => {
        if (!stopped) setLoad({ kind: 'failed', message: friendlyError(e) });
      });
    return () => {
      stopped = true;
    };
  }, [id]);

  if (load.kind === 'loading') return <p role="status">Loading requester profile…</p>;
  if (load.kind !== 'ready') {
    return (
      <div className="requester-screen">
        <Breadcrumb items={[{ label: 'All requests', to: '/log' }, { label: 'Requester' }]} />
        <h1>Requester</h1>
        {load.kind === 'missing' ? (
          <p>Requester not found (or not in your tenant).</p>
        ) : (
          <Banner tone="over" title="Something went wrong">
            {load.message}
          </Banner>
        )}
      </div>
    );
  }
  return <ProfileView key={load.bundle.profile.id} bundle={load.bundle} />;
}

function ProfileView({ bundle }: { bundle: ProfileBundle }) {
  const { profile } = bundle;
  const name = profile.displayName || profile.email || 'Requester';
  const rows = useMemo(
    () => pastRequestRows(bundle.requests, bundle.timeZone),
    [bundle.requests, bundle.timeZone],
  );
  const duplicates = useMemo(
    () => possibleDuplicates(profile, bundle.others),
    [profile, bundle.others],
  );
  const staleNote = staleCounterNote(counterCheck(profile.requestCount, rows.length));
  const [notes, setNotes] = useState(profile.notes ?? '');
  const [notesState, setNotesState] = useState<NotesState>('saved');
  const [error, setError] = useState<string | null>(null);

  const save = async () => {
    setNotesState('saving');
    setError(null);
    try {
      await saveNotes(profile.id, notes);
      setNotesState('saved');
    } catch (e) {
      setError(friendlyError(e));
      setNotesState('unsaved');
    }
  };

  return (
    <div className="requester-screen">
      <Breadcrumb items={[{ label: 'All requests', to: '/log' }, { label: name }]} />
      <header className="requester-head">
        <h1>{name}</h1>
        {profile.requesterType ? (
          <span className="pill pill-info">
            {vocabularyLabel(REQUESTER_TYPE_LABELS, profile.requesterType)}
          </span>
        ) : null}
      </header>
      <p className="requester-contact">
        {profile.email || 'no email on file'}
        {profile.organization ? ` · ${profile.organization}` : ''}
        {profile.phone ? ` · ${profile.phone}` : ''}
      </p>
      {error ? (
        <Banner tone="over" title="Something went wrong">
          {error}
        </Banner>
      ) : null}
      {duplicates.length > 0 ? (
        <Banner tone="info">
          <p>
            {duplicates.length === 1
              ? '1 other profile shares this contact info'
              : `${duplicates.length} other profiles share this contact info`}
          </p>
          <ul className="requester-duplicates">
            {duplicates.map((d) => (
              <li key={d.id}>
                <Link to={`/requesters/${d.id}`}>{d.displayName}</Link>
                {MATCHED_ON_WORDS[d.matchedOn]}
              </li>
            ))}
          </ul>
          <p>
            These may be the same person filed twice. Review and reconcile manually — profiles are
            never merged automatically.
          </p>
        </Banner>
      ) : null}

      <section className="card card-pad requester-notes" aria-labelledby="requester-notes-title">
        <h2 id="requester-notes-title">Notes</h2>
        <label className="field">
          <span className="field-label">
            Internal notes
            <span className="field-hint">
              {' '}
              Visible to your team only — never shown to the requester.
            </span>
          </span>
          <textarea
            rows={4}
            value={notes}
            onChange={(e) => {
              setNotes(e.target.value);
              setNotesState('unsaved');
            }}
          />
        </label>
        <div className="actions">
          <button
            type="button"
            className="btn btn-primary"
            disabled={notesState !== 'unsaved'}
            onClick={() => void save()}
          >
            {notesState === 'saving' ? 'Saving…' : 'Save notes'}
          </button>
          <span role="status" aria-live="polite">
            {NOTES_WORDS[notesState]}
          </span>
        </div>
      </section>

      <section aria-labelledby="requester-past-title">
        <h2 id="requester-past-title">Past requests ({rows.length})</h2>
        {rows.length === 0 ? (
          <EmptyState
            title="No past requests on this profile yet"
            body="Requests are linked here when they're logged for this person. Older requests may show only the name and contact details."
          />
        ) : (
          <ScrollRegion label="Past requests">
            <table className="table">
              <thead>
                <tr>
                  <th>Request</th>
                  <th>Status</th>
                  <th>Received</th>
                  <th>Next deadline</th>
                  <th>Subject</th>
                </tr>
              </thead>
              <tbody>
                {rows.map((row) => (
                  <tr key={row.id}>
                    <td className="mono">
                      <Link to={`/requests/${row.id}`}>{row.displayId}</Link>
                    </td>
                    <td>{vocabularyLabel(REQUEST_STATUS_LABELS, row.status)}</td>
                    <td className="mono">{row.arrivalDate || '—'}</td>
                    <td className="mono">{row.nextDeadline || '—'}</td>
                    <td className="requester-subject" title={row.sourceText || undefined}>
                      {row.sourceText || '—'}
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </ScrollRegion>
        )}
        {staleNote ? <p className="requester-stale">{staleNote}</p> : null}
      </section>
      <p className="requester-foot">
        Type tags are for your reporting only — they never affect a deadline.
      </p>
    </div>
  );
}
