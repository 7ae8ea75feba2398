/** "Add an external link": a reviewable reference to an item in an outside evidence system. */
import { useState } from 'react';
import { friendlyError } from '../../shared/data/errors';
import { Field } from '../../shared/ui/field';
import { callMutation } from '../../shared/data/backend-call';
import {
  EVIDENCE_PROVIDERS,
  evidenceLabel,
  evidenceLinkError,
  type EvidenceInput,
} from './assignment-rules';

const START: EvidenceInput = {
  provider: 'axon',
  deepLink: '',
  name: '',
  caseId: '',
  evidenceId: '',
};

export function EvidenceLinkPanel({
  requestId,
  onAdded,
}: {
  requestId: string;
  onAdded: () => void;
}) {
  const [open, setOpen] = useState(false);
  const [input, setInput] = useState<EvidenceInput>(START);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [done, setDone] = useState(false);
  const set = (key: keyof EvidenceInput) => (value: string) => setInput({ ...input, [key]: value });
  const provider = EVIDENCE_PROVIDERS.find((p) => p.id === input.provider);

  if (!open) {
    return (
      <button
        type="button"
        className="btn btn-sm"
        onClick={() => {
          setInput(START);
          setError(null);
          setDone(false);
          setOpen(true);
        }}
      >
        Add an external link
      </button>
    );
  }
  if (done) {
    return (
      <div className="card">
        <p role="status">
          The link was added and is now waiting for review. Mark it OK to release in Review, then
          include it in a release package.
        </p>
        <button type="button" className="btn btn-sm" onClick={() => setOpen(false)}>
          Close
        </button>
      </div>
    );
  }
  const add = async () => {
    const problem = evidenceLinkError(input);
    if (problem) {
      setError(problem);
      return;
    }
    setSaving(true);
    setError(null);
    try {
      await callMutation(
        'linkExternalEvidence',
        {
          requestId,
          provider: input.provider,
          deepLink: input.deepLink.trim(),
          label: evidenceLabel(input),
          ...(input.caseId.trim() ? { caseId: input.caseId.trim() } : {}),
          ...(input.evidenceId.trim() ? { evidenceId: input.evidenceId.trim() } : {}),
        },
        "Couldn't add the link.",
      );
      setDone(true);
      onAdded();
    } catch (e) {
      setError(friendlyError(e));
    } finally {
      setSaving(false);
    }
  };
  return (
    <fieldset className="routing-form">
      <legend>Add an external link</legend>
      <Field label="System">
        <select value={input.provider} onChange={(e) => set('provider')(e.target.value)}>
          {EVIDENCE_PROVIDERS.map((p) => (
            <option key={p.id} value={p.id}>
              {p.label}
            </option>
          ))}
        </select>
      </Field>
      <Field
        label="Link (https web address)"
        hint={
          input.provider === 'other'
            ? 'Any https link — e.g. a SharePoint share link.'
            : `Must be a link on ${provider?.label ?? input.provider}.`
        }
        error={error}
      >
        <input
          value={input.deepLink}
          placeholder="https://…"
          onChange={(e) => set('deepLink')(e.target.value)}
        />
      </Field>
      <Field label="Name (optional)">
        <input value={input.name} onChange={(e) => set('name')(e.target.value)} />
      </Field>
      <Field label="Case ID (optional)">
        <input value={input.caseId} onChange={(e) => set('caseId')(e.target.value)} />
      </Field>
      <Field label="Evidence ID (optional)">
        <input value={input.evidenceId} onChange={(e) => set('evidenceId')(e.target.value)} />
      </Field>
      <div className="actions">
        <button
          type="button"
          className="btn btn-primary btn-sm"
          disabled={saving}
          onClick={() => void add()}
        >
          {saving ? 'Adding…' : 'Add link'}
        </button>
        <button type="button" className="btn btn-quiet btn-sm" onClick={() => setOpen(false)}>
          Cancel
        </button>
      </div>
    </fieldset>
  );
}
