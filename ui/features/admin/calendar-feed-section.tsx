/** The personal deadline calendar feed: turn on, show a fresh link once, replace, turn off. */
import { useEffect, useState } from 'react';
import { friendlyError } from '../../shared/data/errors';
import { Banner } from '../../shared/ui/banner';
import {
  feedStatusOf,
  googleCalendarAddress,
  isWebAddress,
  webcalAddress,
} from '../../domain/notification-prefs';
import { callCalendarFeed } from './notification-backend';

type Phase = 'loading' | 'ready' | 'error';

export function CalendarFeedSection() {
  const [phase, setPhase] = useState<Phase>('loading');
  const [enabled, setEnabled] = useState(false);
  const [link, setLink] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [copied, setCopied] = useState(false);

  useEffect(() => {
    let live = true;
    callCalendarFeed('status').then(
      (reply) => {
        if (!live) return;
        setEnabled(feedStatusOf(reply)?.enabled ?? false);
        setPhase('ready');
      },
      (e: unknown) => {
        if (!live) return;
        setLoadError(friendlyError(e));
        setPhase('error');
      },
    );
    return () => {
      live = false;
    };
  }, []);

  const run = async (op: 'rotate' | 'disable') => {
    setBusy(true);
    setError(null);
    setCopied(false);
    try {
      const status = feedStatusOf(await callCalendarFeed(op));
      if (op === 'disable') {
        setEnabled(false);
        setLink(null);
      } else if (status?.enabled && status.url) {
        setEnabled(true);
        setLink(status.url);
      } else {
        setEnabled(status?.enabled ?? enabled);
        setError('The feed was updated but no link came back. Try again in a moment.');
      }
    } catch (e) {
      setError(`Couldn't update your calendar feed: ${friendlyError(e)}`);
    } finally {
      setBusy(false);
    }
  };

  const copy = async () => {
    if (!link) return;
    try {
      await navigator.clipboard.writeText(link);
      setCopied(true);
    } catch {
      setCopied(false);
    }
  };

  const turnOff = (
    <button type="button" className="btn" disabled={busy} onClick={() => void run('disable')}>
      Turn off calendar feed
    </button>
  );

  return (
    <section className="admin-card" aria-labelledby="feed-heading">
      <h2 id="feed-heading">Add deadlines to your calendar</h2>
      <p>
        Subscribe to a private feed of your statutory deadlines so every request coming due or
        overdue appears in Outlook, Google, or Apple Calendar — and updates on its own as deadlines
        change. The link is personal to you; treat it like a password and don't share it.
      </p>
      {phase === 'loading' ? <p role="status">Checking your calendar feed…</p> : null}
      {phase === 'error' ? (
        <Banner tone="over" title="Couldn't load your calendar feed">
          {loadError}
        </Banner>
      ) : null}
      {error ? <Banner tone="over">{error}</Banner> : null}
      {phase === 'ready' && !enabled && !link ? (
        <button
          type="button"
          className="btn btn-primary"
          disabled={busy}
          onClick={() => void run('rotate')}
        >
          {busy ? 'Turning on…' : 'Turn on calendar feed'}
        </button>
      ) : null}
      {phase === 'ready' && enabled && !link ? (
        <>
          <Banner tone="info" title="Your calendar feed is on">
            Your subscription link isn't shown for security. Choose{' '}
            <strong>Show a fresh link</strong> below to get a new one to subscribe with — this
            replaces any link you set up before, so older subscriptions stop updating.
          </Banner>
          <div className="form-actions">
            <button
              type="button"
              className="btn btn-primary"
              disabled={busy}
              onClick={() => void run('rotate')}
            >
              {busy ? 'Working…' : 'Show a fresh link'}
            </button>
            {turnOff}
          </div>
        </>
      ) : null}
      {phase === 'ready' && link ? (
        <>
          <label className="field">
            Your subscription link
            <input
              type="text"
              readOnly
              value={link}
              className="mono"
              onFocus={(e) => e.currentTarget.select()}
            />
          </label>
          <div className="form-actions">
            <button type="button" className="btn" onClick={() => void copy()}>
              {copied ? 'Copied' : 'Copy link'}
            </button>
            {isWebAddress(link) ? (
              <>
                <a className="btn" href={webcalAddress(link)}>
                  Add to Outlook / Apple Calendar
                </a>
                <a
                  className="btn"
                  href={googleCalendarAddress(link)}
                  target="_blank"
                  rel="noopener noreferrer"
                >
                  Add to Google Calendar
                </a>
              </>
            ) : null}
          </div>
          <details>
            <summary>How to add this to your calendar</summary>
            <ul>
              <li>
                Outlook (web): Calendar → Add calendar → Subscribe from web → paste the link →
                Import.
              </li>
              <li>
                Outlook (desktop) / Apple Calendar: use Add to Outlook / Apple Calendar above, or in
                Apple Calendar choose File → New Calendar Subscription and paste the link.
              </li>
              <li>
                Google Calendar: use Add to Google Calendar above, or Other calendars → From URL →
                paste the link.
              </li>
              <li>
                Calendar apps refresh subscriptions on their own schedule (often a few times a day),
                so new or changed deadlines may take a little while to appear.
              </li>
            </ul>
          </details>
          <div className="form-actions">
            <button
              type="button"
              className="btn"
              disabled={busy}
              onClick={() => void run('rotate')}
            >
              {busy ? 'Working…' : 'Replace this link'}
            </button>
            {turnOff}
          </div>
          <p className="field-hint">
            Lost the link or think someone else has it? Choose <strong>Replace this link</strong> —
            the old one stops working right away.
          </p>
        </>
      ) : null}
    </section>
  );
}
