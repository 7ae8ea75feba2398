/** "Reusable response text": the library of blocks, its editor, and the AI-drafted letters inbox. */
import { useCallback, useEffect, useState } from 'react';
import { countOf } from '../../../domain/plural';
import {
  EMPTY_DRAFT,
  copyOfBuiltIn,
  libraryBlocks,
  type BlockDraft,
  type LibraryBlock,
  type StoredBlock,
} from '../../../domain/canned-responses';
import type { ExemptionEntry } from '../../../domain/exemption-catalog';
import { friendlyError } from '../../../shared/data/errors';
import { Banner } from '../../../shared/ui/banner';
import { StepHeader } from '../../../shared/ui/page-parts';
import { BlockEditor } from './block-editor';
import { DraftInbox } from './draft-inbox';
import { LibraryTable } from './library-table';
import {
  currentTenantId,
  deleteBlock,
  loadBlocks,
  loadDrafts,
  loadExemptionCatalog,
  saveBlock,
  type OpenDraft,
} from './responses-data';
import { copyToClipboard } from './responses-clipboard';
import './responses.css';

export default function ResponsesScreen() {
  const [stored, setStored] = useState<StoredBlock[] | null>(null);
  const [drafts, setDrafts] = useState<OpenDraft[]>([]);
  const [catalog, setCatalog] = useState<Map<string, ExemptionEntry>>(new Map());
  const [editing, setEditing] = useState<BlockDraft | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [note, setNote] = useState('');

  const fail = useCallback((e: unknown) => setError(friendlyError(e)), []);
  const reloadBlocks = useCallback(() => loadBlocks().then(setStored), []);
  const reloadDrafts = useCallback(() => loadDrafts().then(setDrafts), []);

  useEffect(() => {
    reloadBlocks().catch(fail);
    reloadDrafts().catch(fail);
    loadExemptionCatalog().then(setCatalog).catch(fail);
  }, [reloadBlocks, reloadDrafts, fail]);

  const say = (text: string) => {
    setError(null);
    setNote(text);
  };

  const library = stored ? libraryBlocks(stored) : [];

  const onCopy = async (block: LibraryBlock) => {
    say(
      (await copyToClipboard(block.body))
        ? `Copied "${block.title}" to the clipboard.`
        : 'Clipboard unavailable in this browser — select the body text and copy manually.',
    );
  };
  const onMakeCopy = (block: LibraryBlock) => {
    setEditing(copyOfBuiltIn(block));
    say(
      'Loaded the default into the editor below — adjust the wording, then save it to your library.',
    );
  };
  const onEdit = (block: LibraryBlock) => {
    setEditing({ id: block.id, title: block.title, category: block.category, body: block.body });
    setNote('');
  };
  const onDelete = async (block: LibraryBlock) => {
    try {
      await deleteBlock(block.id);
      if (editing?.id === block.id) setEditing(null);
      say(`Deleted "${block.title}".`);
      await reloadBlocks();
    } catch (e) {
      fail(e);
    }
  };
  const onSave = async (draft: BlockDraft) => {
    if (!draft.title.trim() || !draft.body.trim()) {
      setError('Title and body are both required.');
      return;
    }
    try {
      const tenantId = await currentTenantId();
      if (!tenantId) throw new Error('no agency on this session');
      await saveBlock(draft, tenantId);
      say(draft.id ? `Saved "${draft.title}".` : `Added "${draft.title}" to your library.`);
      setEditing(null);
      await reloadBlocks();
    } catch (e) {
      fail(e);
    }
  };

  return (
    <div className="responses-screen">
      <StepHeader
        kicker="Respond"
        title="Reusable response text"
        lede="Blocks of wording for answering requesters — refusals, clarifications, referrals, duplicates, fee notices and campaign replies — and the AI-drafted letters waiting for a person."
      />
      {error ? (
        <Banner tone="over" title="Something went wrong">
          {error}
        </Banner>
      ) : null}
      <p className="responses-note" role="status" aria-live="polite">
        {note}
      </p>
      {drafts.length ? (
        <DraftInbox
          drafts={drafts}
          catalog={catalog}
          onNote={say}
          onError={fail}
          onDismissed={() => reloadDrafts().catch(fail)}
        />
      ) : null}
      <section aria-labelledby="library-title" className="responses-library">
        <h2 id="library-title">Library</h2>
        <p>{countOf(library.length, 'block', 'blocks')}</p>
        <p>
          Six built-in blocks come with the product. Your own blocks stay private to your agency.
        </p>
        {stored === null ? (
          <p role="status">Loading the library…</p>
        ) : (
          <LibraryTable
            blocks={library}
            onCopy={(b) => void onCopy(b)}
            onMakeCopy={onMakeCopy}
            onEdit={onEdit}
            onDelete={(b) => void onDelete(b)}
          />
        )}
      </section>
      <BlockEditor
        key={
          editing
            ? `${editing.id ?? 'new'}:${editing.sourceDefaultKey ?? ''}:${editing.title}`
            : 'empty'
        }
        initial={editing ?? EMPTY_DRAFT}
        onSave={(d) => void onSave(d)}
        onCancel={() => {
          setEditing(null);
          setNote('');
        }}
      />
    </div>
  );
}
