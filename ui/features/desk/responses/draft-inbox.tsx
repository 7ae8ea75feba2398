/** AI-drafted letters waiting for a person: open in the composer, copy, or dismiss. */
import { Link, useNavigate } from 'react-router-dom';
import { countOf } from '../../../domain/plural';
import {
  CANNED_CATEGORY_LABELS,
  composerPrefillOf,
  draftClipboardText,
  humanizeKind,
  readDraftProvenance,
  readLetterDraft,
} from '../../../domain/canned-responses';
import type { ExemptionEntry } from '../../../domain/exemption-catalog';
import { InfoTip } from '../../../shared/ui/info-tip';
import { dismissDraft, type OpenDraft } from './responses-data';
import { copyToClipboard } from './responses-clipboard';

interface DraftInboxProps {
  drafts: readonly OpenDraft[];
  catalog: ReadonlyMap<string, ExemptionEntry>;
  onNote: (text: string) => void;
  onError: (error: unknown) => void;
  onDismissed: () => void;
}

export function DraftInbox({ drafts, catalog, onNote, onError, onDismissed }: DraftInboxProps) {
  const navigate = useNavigate();
  return (
    <section aria-labelledby="drafts-title" className="responses-drafts">
      <h2 id="drafts-title">AI-drafted responses</h2>
      <p>{countOf(drafts.length, 'draft', 'drafts')}</p>
      <ul className="responses-draft-list">
        {drafts.map((d) => {
          const draft = readLetterDraft(d.contentJson);
          const provenance = readDraftProvenance(d.provenanceJson);
          const requestId = d.requestId;
          return (
            <li key={d.id} className="card card-pad">
              <p>
                Letter type: {humanizeKind(draft.templateKind)}
                {draft.suggestedCannedCategory
                  ? ` · suggested block: ${CANNED_CATEGORY_LABELS[draft.suggestedCannedCategory]}`
                  : ''}
              </p>
              {requestId ? (
                <p>
                  For request{' '}
                  <Link to={`/requests/${requestId}`}>
                    {d.request?.displayId ?? requestId}
                    {d.request?.requesterName ? ` · ${d.request.requesterName}` : ''}
                  </Link>
                </p>
              ) : null}
              <p>Subject: {draft.subject || '—'}</p>
              <p className="responses-body" title={draft.body}>
                {draft.body}
              </p>
              {draft.citedExemptionIds.length ? (
                <p>Cites: {draft.citedExemptionIds.join(', ')}</p>
              ) : null}
              <p className="responses-disclaimer">
                {draft.disclaimer}
                {provenance ? (
                  <>
                    {' '}
                    <InfoTip label="How this draft was made">
                      Written by AI. You should read and edit every word before sending.
                    </InfoTip>
                  </>
                ) : null}
              </p>
              <div className="actions">
                {requestId ? (
                  <button
                    type="button"
                    className="btn btn-primary btn-sm"
                    onClick={() =>
                      navigate(`/requests/${requestId}`, {
                        state: { letterComposerPrefill: composerPrefillOf(draft, catalog) },
                      })
                    }
                  >
                    Open in composer
                  </button>
                ) : null}
                <button
                  type="button"
                  className="btn btn-sm"
                  onClick={() =>
                    void copyToClipboard(draftClipboardText(draft)).then((ok) =>
                      onNote(
                        ok
                          ? 'Copied the AI draft to the clipboard — paste it into your reply and edit before sending.'
                          : 'Clipboard unavailable in this browser — select the draft text and copy manually.',
                      ),
                    )
                  }
                >
                  Copy text
                </button>
                <button
                  type="button"
                  className="btn btn-sm"
                  onClick={() =>
                    void dismissDraft(d.id).then(() => {
                      onNote('Dismissed the AI draft.');
                      onDismissed();
                    }, onError)
                  }
                >
                  Dismiss
                </button>
              </div>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
