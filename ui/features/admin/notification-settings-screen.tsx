/** The member's own notification settings: switches, quiet hours, test reminder, calendar feed. */
import { useCallback, useEffect, useState } from 'react';
import { friendlyError } from '../../shared/data/errors';
import { preferenceChanges } from '../../shared/host/preference-registry';
import { Banner } from '../../shared/ui/banner';
import { StepHeader } from '../../shared/ui/page-parts';
import {
  changesOf,
  formOf,
  quietHoursProblem,
  type PrefsForm,
} from '../../domain/notification-prefs';
import { CalendarFeedSection } from './calendar-feed-section';
import {
  loadMyMembership,
  saveMyPrefs,
  sendTestReminder,
  type MyMembership,
} from './notification-backend';
import './admin.css';

function deviceZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
  } catch {
    return 'UTC';
  }
}

type Load =
  | { state: 'loading' }
  | { state: 'failed'; message: string }
  | { state: 'ready'; record: MyMembership | null };

export default function NotificationSettingsScreen() {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [form, setForm] = useState<PrefsForm>(() => formOf(null, deviceZone()));
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const [test, setTest] = useState<'idle' | 'sending' | 'sent'>('idle');
  const [testError, setTestError] = useState<string | null>(null);

  const read = useCallback(async () => {
    const record = await loadMyMembership();
    setLoad({ state: 'ready', record });
    setForm(formOf(record, deviceZone()));
    return record;
  }, []);

  useEffect(() => {
    let live = true;
    loadMyMembership().then(
      (record) => {
        if (!live) return;
        setLoad({ state: 'ready', record });
        setForm(formOf(record, deviceZone()));
      },
      (e: unknown) => {
        if (live) setLoad({ state: 'failed', message: friendlyError(e) });
      },
    );
    return () => {
      live = false;
    };
  }, []);

  const edit = (patch: Partial<PrefsForm>) => {
    setForm((f) => ({ ...f, ...patch }));
    setSaved(false);
    setSaveError(null);
  };

  const record = load.state === 'ready' ? load.record : null;
  const problem = quietHoursProblem(form);

  const save = async () => {
    if (!record || problem) return;
    const changes = changesOf(record, form);
    if (Object.keys(changes).length === 0) {
      setSaved(true);
      return;
    }
    setSaving(true);
    setSaveError(null);
    try {
      await saveMyPrefs(record.id, changes);
      preferenceChanges.announce();
      await read();
      setSaved(true);
    } catch (e) {
      setSaveError(friendlyError(e));
    } finally {
      setSaving(false);
    }
  };

  const sendTest = async () => {
    setTest('sending');
    setTestError(null);
    try {
      await sendTestReminder();
      setTest('sent');
    } catch (e) {
      setTest('idle');
      setTestError(friendlyError(e));
    }
  };

  const toggle = (
    id: string,
    label: string,
    hint: string,
    checked: boolean,
    onChange: (v: boolean) => void,
  ) => (
    <div className="field">
      <label className="field-row" htmlFor={id}>
        <input
          id={id}
          type="checkbox"
          checked={checked}
          disabled={saving}
          aria-describedby={`${id}-hint`}
          onChange={(e) => onChange(e.target.checked)}
        />{' '}
        {label}
      </label>
      <span className="field-hint" id={`${id}-hint`}>
        {hint}
      </span>
    </div>
  );

  return (
    <div className="admin-page notification-settings">
      <StepHeader
        kicker="Your settings"
        title="Notification settings"
        lede="Choose how this account hears about your requests, set quiet hours when routine reminders should hold, send yourself a test reminder to confirm email is landing, and subscribe to your deadlines in your own calendar app."
      />
      {load.state === 'loading' ? <p role="status">Loading your settings…</p> : null}
      {load.state === 'failed' ? (
        <Banner tone="over" title="Couldn't load your settings">
          {load.message}
        </Banner>
      ) : null}
      {load.state === 'ready' && !record ? (
        <Banner tone="info" title="Not available yet">
          We couldn't find a membership for this account in this workspace yet. If you were just
          invited, try again in a moment.
        </Banner>
      ) : null}
      {record ? (
        <>
          <section className="admin-card" aria-labelledby="how-heading">
            <h2 id="how-heading">How you're notified</h2>
            <p>
              In-app updates always appear in your activity feed. Email and desktop pop-up
              notifications can each be turned off here for routine reminders. Desktop notifications
              only appear in the desktop app; turning them off still keeps the tray badge count
              accurate.
            </p>
            {toggle(
              'pref-email',
              'Email reminders and updates',
              'Routine reminders and request updates by email.',
              form.email,
              (v) => edit({ email: v }),
            )}
            {toggle(
              'pref-desktop',
              'Desktop pop-up notifications',
              'Pop-up toasts in the desktop app. Turning this off silences all desktop pop-ups, including statutory deadline alerts. Statutory alerts are exempt only from the quiet-hours window below, not from this switch.',
              form.desktop,
              (v) => edit({ desktop: v }),
            )}
            {toggle(
              'pref-digest',
              'Daily morning digest',
              "One email each morning summarizing what's due.",
              form.digest,
              (v) => edit({ digest: v }),
            )}
          </section>
          <section className="admin-card" aria-labelledby="quiet-heading">
            <h2 id="quiet-heading">Quiet hours</h2>
            <p>
              Hold routine reminders during these hours each day. Statutory deadline alerts — a
              request coming due or overdue — always come through, even during quiet hours.
            </p>
            {toggle(
              'pref-quiet',
              'Turn on quiet hours',
              'Routine reminders wait until quiet hours end.',
              form.quietOn,
              (v) => edit({ quietOn: v }),
            )}
            {form.quietOn ? (
              <div className="form-row">
                <label className="field">
                  From
                  <input
                    type="time"
                    value={form.quietFrom}
                    disabled={saving}
                    onChange={(e) => edit({ quietFrom: e.target.value })}
                  />
                </label>
                <label className="field">
                  Until
                  <input
                    type="time"
                    value={form.quietUntil}
                    disabled={saving}
                    onChange={(e) => edit({ quietUntil: e.target.value })}
                  />
                </label>
                <label className="field">
                  Time zone
                  <input
                    type="text"
                    value={form.quietZone}
                    placeholder="America/New_York"
                    disabled={saving}
                    aria-describedby="quiet-zone-hint"
                    onChange={(e) => edit({ quietZone: e.target.value })}
                  />
                  <span className="field-hint" id="quiet-zone-hint">
                    Quiet hours follow this zone.
                  </span>
                </label>
              </div>
            ) : null}
            {problem ? (
              <Banner tone="warn" title="Check your quiet hours">
                {problem}
              </Banner>
            ) : null}
          </section>
          <div className="form-actions">
            <button
              type="button"
              className="btn btn-primary"
              disabled={saving || problem !== null}
              onClick={() => void save()}
            >
              {saving ? 'Saving…' : 'Save settings'}
            </button>
            {saved ? <span role="status">Saved</span> : null}
          </div>
          {saveError ? (
            <Banner tone="over" title="Couldn't save">
              {saveError}
            </Banner>
          ) : null}
          <section className="admin-card" aria-labelledby="test-heading">
            <h2 id="test-heading">Send a test reminder</h2>
            <p>
              Send yourself one test reminder right now through the same email path real alerts use
              — the quickest way to confirm it lands in your inbox and not your spam folder.
            </p>
            <button
              type="button"
              className="btn"
              disabled={test === 'sending' || saving}
              onClick={() => void sendTest()}
            >
              {test === 'sending' ? 'Sending…' : 'Send test reminder'}
            </button>
            {test === 'sent' ? <p role="status">Sent — check your inbox.</p> : null}
            {testError ? (
              <Banner tone="over" title="Couldn't send the test">
                {testError}
              </Banner>
            ) : null}
          </section>
        </>
      ) : null}
      {load.state !== 'loading' ? <CalendarFeedSection /> : null}
    </div>
  );
}
