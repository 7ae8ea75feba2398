/** The block editor: a new block, an editable copy of a built-in one, or one of the agency's. */
import { useState } from 'react';
import {
  CANNED_CATEGORY_LABELS,
  type BlockDraft,
  type CannedCategory,
} from '../../../domain/canned-responses';
import { mergeFields } from '../../../domain/letter-composer';

interface BlockEditorProps {
  initial: BlockDraft;
  onSave: (draft: BlockDraft) => void;
  onCancel: () => void;
}

export function BlockEditor({ initial, onSave, onCancel }: BlockEditorProps) {
  const [draft, setDraft] = useState<BlockDraft>(initial);
  const fields = mergeFields(draft.body);
  const ready = draft.title.trim() !== '' && draft.body.trim() !== '';
  return (
    <section className="card card-pad responses-editor" aria-labelledby="block-editor-title">
      <h2 id="block-editor-title">{draft.id ? 'Edit block' : 'New block'}</h2>
      <label className="field">
        <span className="field-label">
          Title<span aria-hidden="true"> *</span>
          <span className="visually-hidden"> (required)</span>
        </span>
        <input
          type="text"
          value={draft.title}
          onChange={(e) => setDraft({ ...draft, title: e.target.value })}
        />
      </label>
      <label className="field">
        <span className="field-label">Category</span>
        <select
          value={draft.category}
          onChange={(e) => setDraft({ ...draft, category: e.target.value as CannedCategory })}
        >
          {Object.entries(CANNED_CATEGORY_LABELS).map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </label>
      <label className="field">
        <span className="field-label">Body</span>
        <textarea
          rows={6}
          placeholder="Use {{fill-in fields}} for values someone fills in later, e.g. {{request_date}}."
          value={draft.body}
          onChange={(e) => setDraft({ ...draft, body: e.target.value })}
        />
      </label>
      {fields.length ? (
        <p className="responses-fields">
          Fill-in fields: {fields.map((f) => `{{${f}}}`).join(', ')}
        </p>
      ) : null}
      <div className="actions">
        <button
          type="button"
          className="btn btn-primary"
          disabled={!ready}
          onClick={() => onSave(draft)}
        >
          {draft.id ? 'Save changes' : 'Add to my library'}
        </button>
        <button type="button" className="btn" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </section>
  );
}
