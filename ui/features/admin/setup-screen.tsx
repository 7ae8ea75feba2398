/** Guided setup: eight steps in order, reusing the administration panels, progress on the agency. */
import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { Link } from 'react-router-dom';
import { friendlyError } from '../../shared/data/errors';
import { Banner } from '../../shared/ui/banner';
import { StepHeader } from '../../shared/ui/page-parts';
import { ProgressBar } from '../../shared/ui/progress-bar';
import { StepNavigator } from '../../shared/ui/step-navigator';
import {
  SETUP_STEPS,
  doneCount,
  isDone,
  looksComplete,
  openingStep,
  readSetupProgress,
  withStep,
  writeSetupProgress,
  type SetupFacts,
  type SetupProgress,
} from '../../domain/setup-progress';
import type { AdminMessages } from './admin-messages';
import { DepartmentsSection } from './departments-section';
import { SettingsSection } from './settings-section';
import { loadSetup, saveSetupProgress, sendSetupTestReminder } from './setup-backend';
import { UsersSection } from './users-section';
import './admin.css';

const NOT_LOADED =
  'Your progress is shown but not saved yet — the workspace is still loading. Try again in a moment.';

export default function SetupScreen() {
  const [progress, setProgress] = useState<SetupProgress>({ completedSteps: [] });
  const [read, setRead] = useState(false);
  const [tenantId, setTenantId] = useState<string | null>(null);
  const [facts, setFacts] = useState<SetupFacts | null>(null);
  const [current, setCurrent] = useState(0);
  const [saveError, setSaveError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [test, setTest] = useState<'idle' | 'sending' | 'sent'>('idle');
  const [testError, setTestError] = useState<string | null>(null);
  const [panelError, setPanelError] = useState<string | null>(null);
  const messages: AdminMessages = {
    setError: useCallback((e: unknown) => setPanelError(e === null ? null : friendlyError(e)), []),
    setNotice: useCallback(() => undefined, []),
  };

  useEffect(() => {
    let live = true;
    loadSetup().then(
      (record) => {
        if (!live) return;
        const stored = readSetupProgress(record.progress);
        setProgress(stored);
        setTenantId(record.tenantId);
        setFacts(record.facts);
        setCurrent(openingStep(stored));
        setRead(true);
      },
      () => {
        if (live) setRead(true);
      },
    );
    return () => {
      live = false;
    };
  }, []);

  const step = SETUP_STEPS[current] ?? SETUP_STEPS[0];
  const done = doneCount(progress);
  const allDone = done === SETUP_STEPS.length;

  const moveTo = (index: number) => {
    setCurrent(index);
    setTest('idle');
    setTestError(null);
  };

  /** Shows the change at once and saves it; true when it was saved. */
  const change = async (next: SetupProgress): Promise<boolean> => {
    setProgress(next);
    setSaveError(null);
    if (!tenantId) {
      setSaveError(NOT_LOADED);
      return false;
    }
    setSaving(true);
    try {
      await saveSetupProgress(tenantId, writeSetupProgress(next));
      return true;
    } catch (e) {
      setSaveError(e instanceof Error && e.message ? e.message : 'Could not save your progress.');
      return false;
    } finally {
      setSaving(false);
    }
  };

  const doneNext = async () => {
    if (await change(withStep(progress, step.id, true))) {
      if (current < SETUP_STEPS.length - 1) moveTo(current + 1);
    }
  };

  const sendTest = async () => {
    setTest('sending');
    setTestError(null);
    try {
      await sendSetupTestReminder();
      setTest('sent');
    } catch (e) {
      setTest('idle');
      setTestError(
        e instanceof Error && e.message
          ? e.message
          : 'Could not send the test reminder. Try again in a moment.',
      );
    }
  };

  const bodies: Record<string, ReactNode> = {
    departments: <DepartmentsSection messages={messages} />,
    users: <UsersSection messages={messages} />,
    records: (
      <>
        <p>
          Open each department below and list the records it keeps. This is what makes routing
          accurate and lets the portal tell requesters up front which records you don't hold.
        </p>
        <DepartmentsSection messages={messages} />
        <p className="field-hint">
          Long record schedule? Each department's panel takes a spreadsheet import.
        </p>
      </>
    ),
    custody: (
      <>
        <SettingsSection messages={messages} onDirtyChange={() => undefined} initialTab="routing" />
      </>
    ),
    reminders: (
      <SettingsSection messages={messages} onDirtyChange={() => undefined} initialTab="reminders" />
    ),
    portal: (
      <SettingsSection messages={messages} onDirtyChange={() => undefined} initialTab="branding" />
    ),
    test: (
      <>
        <p>
          Send yourself a real deadline reminder right now, through the same email path a live alert
          uses. Check it arrives — and that it didn't land in spam — before you depend on it.
        </p>
        <button
          type="button"
          className="btn btn-primary"
          disabled={test === 'sending'}
          onClick={() => void sendTest()}
        >
          {test === 'sending'
            ? 'Sending…'
            : test === 'sent'
              ? 'Send another test'
              : 'Send a test reminder to me'}
        </button>
        {test === 'sent' ? (
          <Banner tone="ok" title="Test reminder sent">
            Check your inbox (and your spam folder). If it's in spam, add our sending address to
            your safe senders so real alerts get through.
          </Banner>
        ) : null}
        {testError ? (
          <Banner tone="over" title="Couldn't send the test">
            {testError}
          </Banner>
        ) : null}
      </>
    ),
    'first-request': (
      <>
        <p>
          The fastest way to see the whole flow is to log one request end to end — intake, routing
          to a department, response, and close. Do it with a real or practice request before
          go-live.
        </p>
        <Link className="btn btn-primary" to="/intake">
          Log a request →
        </Link>
        <p>
          Prefer to watch them come in on their own? Your public request portal is configured in the
          previous step — share its link and requests land in your queue automatically.
        </p>
      </>
    ),
  };

  const selectable = (id: string) =>
    isDone(progress, id) || id === step.id
      ? () => moveTo(SETUP_STEPS.findIndex((s) => s.id === id))
      : undefined;

  return (
    <div className="admin-page setup-page">
      <StepHeader
        kicker="Guided setup"
        title="Get your agency ready"
        lede="Walk these steps in order and you'll be taking real requests in under an hour. Leave any time — your progress is saved and you'll pick up where you left off."
      />
      <ProgressBar
        label="Setup completion"
        value={done}
        max={SETUP_STEPS.length}
        tone={allDone ? 'ok' : 'neutral'}
      />
      <p>
        {done} of {SETUP_STEPS.length} steps done{saving ? ' · saving…' : ''}
      </p>
      {allDone ? (
        <Banner tone="info" title="You're ready to go live">
          Every setup step is done. You can keep editing any of these any time from{' '}
          <Link to="/admin">Admin</Link>.
        </Banner>
      ) : null}
      {saveError ? (
        <Banner tone="over" title="Couldn't save your progress">
          {saveError}
        </Banner>
      ) : null}
      <StepNavigator
        steps={SETUP_STEPS}
        currentId={step.id}
        doneIds={progress.completedSteps}
        onSelect={(id) => selectable(id)?.()}
      />
      <section className="admin-card" aria-labelledby="setup-step-title">
        <div className="step-kicker mono">
          Step {current + 1} of {SETUP_STEPS.length}
        </div>
        <h2 id="setup-step-title">{step.label}</h2>
        <p className="step-lede">{step.blurb}</p>
        {panelError ? (
          <Banner tone="over" title="Something went wrong">
            {panelError}
          </Banner>
        ) : null}
        {bodies[step.id]}
        {facts && looksComplete(step.id, facts) && !isDone(progress, step.id) ? (
          <p className="field-hint">
            This step looks complete — mark it done when you're happy with it.
          </p>
        ) : null}
        <div className="form-actions">
          <button
            type="button"
            className="btn"
            disabled={current === 0}
            onClick={() => moveTo(current - 1)}
          >
            ← Back
          </button>
          <button
            type="button"
            className="btn"
            disabled={!read}
            onClick={() => void change(withStep(progress, step.id, !isDone(progress, step.id)))}
          >
            {isDone(progress, step.id) ? 'Mark not done' : 'Mark done'}
          </button>
          <button
            type="button"
            className="btn btn-primary"
            disabled={!read}
            onClick={() => void doneNext()}
          >
            {current === SETUP_STEPS.length - 1 ? 'Finish setup ✓' : 'Done — next step →'}
          </button>
        </div>
      </section>
    </div>
  );
}
