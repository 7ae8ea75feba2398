/** Law updates: which version of the records law the agency's deadlines follow. */
import { useEffect, useState } from 'react';
import { lawUpdatesSummary, type LawUpdatesSummary } from '../../domain/law-updates';
import { Banner } from '../../shared/ui/banner';
import type { AdminMessages } from './admin-messages';
import { loadTenantRecord } from './admin-backend';

/** The summary, or null when the pinned version is not a version text at all. */
function summaryOf(tenant: Record<string, unknown>): LawUpdatesSummary | null {
  const text = (v: unknown) => (typeof v === 'string' ? v : null);
  try {
    return lawUpdatesSummary({
      statutePackId: text(tenant.statutePackId),
      statutePackVersion: text(tenant.statutePackVersion),
    });
  } catch {
    return null;
  }
}

export function LawUpdatesSection({ messages }: { messages: AdminMessages }) {
  const { setError } = messages;
  const [summary, setSummary] = useState<LawUpdatesSummary | null | undefined>(undefined);
  useEffect(() => {
    loadTenantRecord().then((t) => setSummary(summaryOf(t)), setError);
  }, [setError]);

  const unrecognised = (
    <Banner tone="warn" title="Version not recognized">
      We can&apos;t match the law version your account is using to the published history below.
      Contact support if your deadlines look wrong.
    </Banner>
  );
  return (
    <div>
      <h2>Law updates</h2>
      <p>
        Nobody at a village monitors Albany — we do. When the records law changes, your deadlines
        update and the change is recorded here.
      </p>
      {summary === null ? unrecognised : null}
      {summary ? (
        <>
          <p>
            <strong>{summary.statuteName}</strong>
            <br />
            {summary.statuteCitation} · {summary.jurisdiction}
          </p>
          <p>
            Your deadlines are calculated using{' '}
            {(() => {
              const pinned = summary.received.find((r) => r.isCurrentPin);
              return pinned
                ? `the ${pinned.date} version of ${summary.statuteName}`
                : `${summary.statuteName} (version ${summary.pinnedVersion})`;
            })()}
            .
          </p>
          {!summary.pinnedVersionRecognized ? unrecognised : null}
          {summary.updateAvailable && summary.pending.length > 0 ? (
            <Banner tone="info" title="The law changed">
              A newer version is being rolled out. Until it reaches your agency, your deadlines keep
              using the version you have now — nothing changes under you without notice. Coming
              soon:
              <ul>
                {summary.pending.map((p) => (
                  <li key={p.version}>
                    {p.date}: {p.summary}
                  </li>
                ))}
              </ul>
            </Banner>
          ) : null}
          <h3>What changed — your deadlines updated</h3>
          {summary.received.length === 0 ? (
            <p>No law changes have been published for your version yet.</p>
          ) : (
            <ul>
              {summary.received.map((r) => (
                <li key={r.version}>
                  {r.date}
                  {r.isCurrentPin ? <span className="pill"> In use now</span> : null} — {r.summary}
                </li>
              ))}
            </ul>
          )}
        </>
      ) : null}
    </div>
  );
}
