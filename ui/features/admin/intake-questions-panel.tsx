/** The editor of the agency's extra request-form questions (one card per question). */
import {
  ANSWER_TYPES,
  blankQuestion,
  FORMAT_PRESETS,
  formatOf,
  moveQuestion,
  QUESTION_TEMPLATES,
  questionFromTemplate,
  withFormat,
  withLabel,
  withType,
  type EditorQuestion,
} from './domain/intake-questions';

export function IntakeQuestionsPanel({
  questions,
  savedKeys,
  onChange,
}: {
  questions: EditorQuestion[];
  savedKeys: readonly string[];
  onChange: (next: EditorQuestion[]) => void;
}) {
  const set = (i: number, q: EditorQuestion) =>
    onChange(questions.map((x, j) => (j === i ? q : x)));
  return (
    <>
      <p>
        <strong>Extra questions on your request form.</strong> Extra questions your form asks, after
        the standard ones. Mark each required or optional. Turn a question off to hide it without
        deleting it (past answers are kept).
      </p>
      {questions.length === 0 ? (
        <p>No extra questions — your form asks the standard ones only.</p>
      ) : null}
      {questions.map((q, i) => {
        const n = i + 1;
        const format = formatOf(q);
        return (
          <fieldset key={i} className="admin-card">
            <legend>
              Question {n}
              {q.label.trim() ? `: ${q.label.trim()}` : ''}
            </legend>
            <label className="field">
              <span className="field-label">Question</span>
              <input
                placeholder="Mailing address"
                value={q.label}
                onChange={(e) => set(i, withLabel(q, e.target.value, savedKeys))}
              />
            </label>
            <label className="field">
              <span className="field-label">Answer type</span>
              <select value={q.type} onChange={(e) => set(i, withType(q, e.target.value))}>
                {ANSWER_TYPES.map(([value, label]) => (
                  <option key={value} value={value}>
                    {label}
                  </option>
                ))}
              </select>
            </label>
            <label className="field-row">
              <input
                type="checkbox"
                checked={q.required}
                onChange={(e) => set(i, { ...q, required: e.target.checked })}
              />{' '}
              Required
            </label>{' '}
            <label className="field-row">
              <input
                type="checkbox"
                checked={q.enabled}
                onChange={(e) => set(i, { ...q, enabled: e.target.checked })}
              />{' '}
              Shown on the form
            </label>
            <label className="field">
              <span className="field-label">Help text</span>
              <input
                value={q.helpText}
                onChange={(e) => set(i, { ...q, helpText: e.target.value })}
              />
            </label>
            {q.type === 'select' ? (
              <label className="field">
                <span className="field-label">Choices (comma-separated)</span>
                <input
                  placeholder="pdf, paper, email"
                  value={q.optionsText}
                  onChange={(e) => set(i, { ...q, optionsText: e.target.value })}
                />
              </label>
            ) : null}
            {q.type !== 'checkbox' ? (
              <label className="field">
                <span className="field-label">Required format</span>
                <select value={format} onChange={(e) => set(i, withFormat(q, e.target.value))}>
                  <option value="any">Any text (no format check)</option>
                  {FORMAT_PRESETS.map((p) => (
                    <option key={p.key} value={p.key}>
                      {p.label}
                    </option>
                  ))}
                  <option value="custom">Custom pattern (advanced)…</option>
                </select>
              </label>
            ) : null}
            {q.type !== 'checkbox' && format === 'custom' ? (
              <label className="field">
                <span className="field-label">Custom pattern (regular expression)</span>
                <input
                  className="mono"
                  maxLength={200}
                  value={q.pattern}
                  onChange={(e) => set(i, { ...q, pattern: e.target.value })}
                />
              </label>
            ) : null}
            {q.type !== 'checkbox' && q.pattern.trim() !== '' ? (
              <label className="field">
                <span className="field-label">Message when the format is wrong</span>
                <input
                  value={q.patternError}
                  onChange={(e) => set(i, { ...q, patternError: e.target.value })}
                />
              </label>
            ) : null}
            <div>
              <button
                type="button"
                disabled={i === 0}
                aria-label={`Move question ${n} up`}
                onClick={() => onChange(moveQuestion(questions, i, -1))}
              >
                ↑
              </button>{' '}
              <button
                type="button"
                disabled={i === questions.length - 1}
                aria-label={`Move question ${n} down`}
                onClick={() => onChange(moveQuestion(questions, i, 1))}
              >
                ↓
              </button>{' '}
              <button type="button" onClick={() => onChange(questions.filter((_, j) => j !== i))}>
                Remove<span className="visually-hidden"> question {n}</span>
              </button>
            </div>
          </fieldset>
        );
      })}
      <div>
        <button type="button" onClick={() => onChange([...questions, blankQuestion(questions)])}>
          Add a question
        </button>{' '}
        <label>
          <span className="field-label">Add from a template </span>
          <select
            value=""
            onChange={(e) => {
              const template = QUESTION_TEMPLATES.find((t) => t.key === e.target.value);
              if (template) onChange([...questions, questionFromTemplate(template, questions)]);
            }}
          >
            <option value="">choose a template…</option>
            {QUESTION_TEMPLATES.map((t) => (
              <option key={t.key} value={t.key}>
                {t.label}
              </option>
            ))}
          </select>
        </label>
      </div>
      <p>Templates are added turned off — turn them on when ready.</p>
    </>
  );
}
