/**
 * Settings: the agency's policy in tabs, each domain saved on its own with
 * its own checks; the calendar keeps its preview-then-save flow.
 */
import {
  useCallback,
  useEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
} from 'react';
import { Link } from 'react-router-dom';
import type { AdminMessages } from './admin-messages';
import { loadTenantRecord, saveTenantPolicy } from './admin-backend';
import { CalendarSection } from './calendar-section';
import { uploadBrandingImage } from '../../shared/data/branding-upload';
import { UserFacingError } from '../../shared/data/errors';
import { brandingImageProblem, type BrandingImage } from './domain/branding';
import { IntakeQuestionsPanel } from './intake-questions-panel';
import { LetterheadPanel } from './letterhead-panel';
import { PortalLookPanel, type PortalImageKind } from './portal-look-panel';
import {
  BUILT_IN_PREVIEW_TYPES,
  DOMAIN_FIELDS,
  DOMAIN_LABELS,
  domainPayload,
  draftFromTenant,
  isDirty,
  nextTier,
  type PolicyDomain,
  type PolicyDraft,
} from './domain/policy';

const TABS: readonly { id: string; label: string; domains: PolicyDomain[] }[] = [
  { id: 'intake', label: 'Request form', domains: ['intake', 'preview'] },
  { id: 'routing', label: 'Routing & review', domains: ['requestTree', 'custody', 'review'] },
  { id: 'reminders', label: 'Reminders & escalation', domains: ['reminders', 'escalation'] },
  { id: 'fees', label: 'Fees', domains: ['fees'] },
  { id: 'branding', label: 'Letterhead & portal', domains: ['letterhead', 'portal'] },
  { id: 'calendar', label: 'Calendar', domains: [] },
];

const ESCALATION_ROLES: readonly [string, string][] = [
  ['rao', 'Records Access Officer'],
  ['supervisor', 'Supervisor (read-only)'],
  ['auditor', 'Auditor'],
];

export function SettingsSection({
  messages,
  onDirtyChange,
  initialTab,
}: {
  messages: AdminMessages;
  onDirtyChange: (dirty: boolean) => void;
  /** The tab shown first (the guided setup opens the one its step is about). */
  initialTab?: 'intake' | 'routing' | 'reminders' | 'fees' | 'branding' | 'calendar';
}) {
  const { setError, setNotice } = messages;
  const [saved, setSaved] = useState<PolicyDraft | null>(null);
  const [draft, setDraft] = useState<PolicyDraft | null>(null);
  const [saving, setSaving] = useState<PolicyDomain | null>(null);
  const [tab, setTab] = useState(() =>
    Math.max(
      0,
      TABS.findIndex((t) => t.id === initialTab),
    ),
  );
  const tabRefs = useRef<(HTMLButtonElement | null)[]>([]);

  const reload = useCallback(() => {
    loadTenantRecord().then((t) => {
      const d = draftFromTenant(t);
      setSaved(d);
      setDraft(structuredClone(d));
    }, setError);
  }, [setError]);
  useEffect(reload, [reload]);

  const dirty = (domain: PolicyDomain) =>
    draft !== null && saved !== null && isDirty(domain, draft, saved);
  const anyDirty = TABS.some((t) => t.domains.some(dirty));
  useEffect(() => onDirtyChange(anyDirty), [anyDirty, onDirtyChange]);

  if (!draft || !saved) return <p>Loading settings…</p>;
  const edit = (change: Partial<PolicyDraft>) => setDraft({ ...draft, ...change });

  const save = async (domain: PolicyDomain) => {
    setSaving(domain);
    setError(null);
    setNotice(null);
    const sent = draft;
    try {
      await saveTenantPolicy(domainPayload(domain, sent));
      // The saved copy comes back from the server; unsaved edits of other domains stay, and so
      // does a field of this domain typed again while the save was travelling.
      const fresh = draftFromTenant(await loadTenantRecord());
      setSaved(fresh);
      setDraft((current) => ({
        ...(current ?? fresh),
        ...Object.fromEntries(
          DOMAIN_FIELDS[domain].map((k) => [
            k,
            current && current[k] !== sent[k] ? current[k] : fresh[k],
          ]),
        ),
        savedQuestionKeys: fresh.savedQuestionKeys,
      }));
      // Said once the form shows what was stored, so nothing typed after it is overwritten.
      setNotice(`${DOMAIN_LABELS[domain]} saved.`);
    } catch (e) {
      setError(e);
    } finally {
      setSaving(null);
    }
  };

  /** Uploads a branding image; only the draft changes until the domain is saved. */
  const upload = async (
    domain: 'letterhead' | 'portal',
    kind: 'letterhead-logo' | PortalImageKind,
    file: File,
  ): Promise<BrandingImage | null> => {
    setSaving(domain);
    setError(null);
    setNotice(null);
    try {
      const problem = brandingImageProblem(kind, file.type, file.size);
      if (problem !== null) throw new UserFacingError(problem);
      const ref = await uploadBrandingImage(kind, file);
      return { url: ref.publicUrl, key: ref.key, contentType: ref.contentType, size: ref.size };
    } catch (e) {
      setError(e);
      return null;
    } finally {
      setSaving(null);
    }
  };

  const saveButton = (domain: PolicyDomain) => (
    <button
      type="button"
      disabled={saving === domain}
      aria-label={saving === domain ? undefined : dirty(domain) ? 'Save (unsaved changes)' : 'Save'}
      onClick={() => void save(domain)}
    >
      {saving === domain ? 'Saving…' : dirty(domain) ? 'Save •' : 'Save'}
    </button>
  );

  const toggle = (
    label: string,
    checked: boolean,
    onChange: (v: boolean) => void,
    hint?: string,
  ) => (
    <label className="field field-row">
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} />{' '}
      {label}
      {hint ? <span className="field-hint"> {hint}</span> : null}
    </label>
  );

  const panels: Record<PolicyDomain, ReactNode> = {
    intake: (
      <IntakeQuestionsPanel
        questions={draft.intakeFields}
        savedKeys={draft.savedQuestionKeys}
        onChange={(intakeFields) => edit({ intakeFields })}
      />
    ),
    letterhead: (
      <LetterheadPanel
        letterhead={draft.letterhead}
        logo={draft.letterheadLogo}
        busy={saving === 'letterhead'}
        onChange={(change) => edit(change)}
        onUpload={(file) =>
          void upload('letterhead', 'letterhead-logo', file).then((ref) => {
            if (!ref) return;
            setDraft((d) => (d ? { ...d, letterheadLogo: ref } : d));
            setNotice('Logo uploaded — click Save to apply it to the letterhead.');
          })
        }
      />
    ),
    portal: (
      <PortalLookPanel
        draft={draft.portalBranding}
        busy={saving === 'portal'}
        onChange={(portalBranding) => edit({ portalBranding })}
        onUpload={(kind, file) =>
          void upload('portal', kind, file).then((ref) => {
            if (!ref) return;
            setDraft((d) =>
              d
                ? {
                    ...d,
                    portalBranding: {
                      ...d.portalBranding,
                      [kind === 'portal-logo' ? 'logoUrl' : 'headerImageUrl']: ref.url,
                    },
                  }
                : d,
            );
            setNotice(
              kind === 'portal-logo'
                ? 'Portal logo uploaded — click Save to apply it to the portal.'
                : 'Portal header image uploaded — click Save to apply it to the portal.',
            );
          })
        }
      />
    ),
    requestTree: toggle(
      'Departments can only see their own requests',
      draft.siblingReadRestricted,
      (v) => edit({ siblingReadRestricted: v }),
      'On: each department sees only the requests routed to it. Off: every department can read requests routed to other departments too.',
    ),
    custody: (
      <>
        <label className="field">
          <span className="field-label">Where files are stored</span>
          <select value={draft.custodyMode} onChange={(e) => edit({ custodyMode: e.target.value })}>
            <option value="byo_s3">Your own storage</option>
            <option value="short">Auto-delete after closing</option>
            <option value="retention">Keep long-term</option>
          </select>
        </label>
        <label className="field">
          <span className="field-label">Delete files this long after a request closes</span>
          <select
            value={draft.retentionDays}
            disabled={draft.custodyMode !== 'short'}
            onChange={(e) => edit({ retentionDays: e.target.value })}
          >
            <option value="d30">30 days</option>
            <option value="d60">60 days</option>
            <option value="d90">90 days</option>
          </select>
        </label>
        {draft.custodyMode !== 'short' ? (
          <p>The delete-after-closing time only applies when files are set to auto-delete.</p>
        ) : null}
      </>
    ),
    review: (
      <>
        {toggle(
          'Require staff to review every file before release',
          draft.reviewEverythingDefault,
          (v) => edit({ reviewEverythingDefault: v }),
        )}
        {toggle('Let requesters check their status online', draft.requesterStatusPageEnabled, (v) =>
          edit({ requesterStatusPageEnabled: v }),
        )}
        {toggle(
          'Require two-factor sign-in',
          draft.requireMfa,
          (v) => edit({ requireMfa: v }),
          "Staff without two-factor are asked to set up an authenticator app before they can continue. It adds a second step at sign-in so a stolen password isn't enough.",
        )}
      </>
    ),
    reminders: (
      <>
        <label className="field">
          <span className="field-label">
            Send an early reminder this many business days before a deadline
          </span>
          <input
            type="number"
            min={1}
            max={30}
            value={draft.reminderApproachingDays}
            onChange={(e) => edit({ reminderApproachingDays: e.target.value })}
          />
        </label>
        <p>
          Due-today reminders and the late-request notifications below always stay on. This only
          sets how early the first heads-up arrives.
        </p>
      </>
    ),
    escalation: (
      <>
        <p>
          Who to notify when a request is late. Day 0 is the day a request becomes overdue. Add
          tiers to notify more people as it ages; past the last tier, the reminders repeat on the
          schedule you set.
        </p>
        {draft.escalationTiers.map((tier, i) => {
          const setTier = (t: Partial<typeof tier>) =>
            edit({
              escalationTiers: draft.escalationTiers.map((x, j) => (j === i ? { ...x, ...t } : x)),
            });
          return (
            <fieldset key={i} className="admin-card">
              <legend>Tier {i + 1}</legend>
              <label className="field">
                <span className="field-label">Days late</span>
                <input
                  type="number"
                  min={0}
                  max={365}
                  value={tier.overdueDays}
                  onChange={(e) => setTier({ overdueDays: Number(e.target.value) })}
                />
              </label>
              {ESCALATION_ROLES.map(([role, label]) => (
                <label key={role}>
                  <input
                    type="checkbox"
                    checked={tier.roles.includes(role)}
                    onChange={(e) =>
                      setTier({
                        roles: e.target.checked
                          ? [...tier.roles, role]
                          : tier.roles.filter((r) => r !== role),
                      })
                    }
                  />{' '}
                  {label}{' '}
                </label>
              ))}
              <label>
                <input
                  type="checkbox"
                  checked={tier.ccSupervisor}
                  onChange={(e) => setTier({ ccSupervisor: e.target.checked })}
                />{' '}
                Copy the supervisor
              </label>{' '}
              <button
                type="button"
                disabled={draft.escalationTiers.length === 1}
                title={
                  draft.escalationTiers.length === 1
                    ? 'At least one tier is required'
                    : 'Remove this tier'
                }
                onClick={() =>
                  edit({ escalationTiers: draft.escalationTiers.filter((_, j) => j !== i) })
                }
              >
                Remove<span className="visually-hidden"> tier {i + 1}</span>
              </button>
            </fieldset>
          );
        })}
        <button
          type="button"
          onClick={() =>
            edit({ escalationTiers: [...draft.escalationTiers, nextTier(draft.escalationTiers)] })
          }
        >
          Add tier
        </button>
        <label className="field">
          <span className="field-label">Repeat after the last tier every … days</span>
          <input
            type="number"
            min={1}
            max={90}
            value={draft.escalationRepeatDays}
            onChange={(e) => edit({ escalationRepeatDays: e.target.value })}
          />
        </label>
      </>
    ),
    fees: (
      <>
        <p>
          Default fees for copies, staff time and postage. Drafted for attorney review, not asserted
          as verified law. A fee never moves a statutory deadline.
        </p>
        {(
          [
            ['copyPerPage', 'Per-page copy fee ($)'],
            ['laborPerHour', 'Staff rate per hour ($)'],
            ['postagePerItem', 'Postage per item ($)'],
            ['waiverThreshold', 'Waive fees at or below ($)'],
            ['laborFreeHours', 'Free staff hours before charging'],
          ] as const
        ).map(([key, label]) => (
          <label className="field" key={key}>
            <span className="field-label">{label}</span>
            <input
              type="number"
              step={key === 'laborFreeHours' ? 0.25 : 0.01}
              value={draft.feePolicy[key]}
              onChange={(e) => edit({ feePolicy: { ...draft.feePolicy, [key]: e.target.value } })}
            />
          </label>
        ))}
        {Number(draft.feePolicy.copyPerPage) > 0.25 ? (
          <p role="status">
            ⚠ Above the NY $0.25/page paper cap. Allowed — this is a soft hint, not a hard limit;
            saving is not blocked.
          </p>
        ) : null}
      </>
    ),
    preview: (
      <>
        <p>
          The app shows a built-in, watermarked preview for the file types below. Any other type
          can&apos;t be previewed in the app — a reviewer downloads it to open it.
        </p>
        <p>Always previewable (built in): {[...BUILT_IN_PREVIEW_TYPES].sort().join(', ')}</p>
        <p>Also preview these file types (one content type per row)</p>
        {draft.supportedPreviewTypes.length === 0 ? (
          <p>No extra types added — only the built-in list above previews in-app.</p>
        ) : null}
        {draft.supportedPreviewTypes.map((t, i) => (
          <div key={i}>
            <input
              aria-label={`Extra file type ${i + 1}`}
              placeholder="e.g. image/tiff"
              value={t}
              onChange={(e) =>
                edit({
                  supportedPreviewTypes: draft.supportedPreviewTypes.map((x, j) =>
                    j === i ? e.target.value : x,
                  ),
                })
              }
            />{' '}
            <button
              type="button"
              onClick={() =>
                edit({
                  supportedPreviewTypes: draft.supportedPreviewTypes.filter((_, j) => j !== i),
                })
              }
            >
              Remove<span className="visually-hidden"> file type {i + 1}</span>
            </button>
          </div>
        ))}
        <button
          type="button"
          onClick={() => edit({ supportedPreviewTypes: [...draft.supportedPreviewTypes, ''] })}
        >
          Add a file type
        </button>
      </>
    ),
  };

  const onTabKey = (e: KeyboardEvent) => {
    const last = TABS.length - 1;
    const to =
      e.key === 'ArrowRight' || e.key === 'ArrowDown'
        ? tab === last
          ? 0
          : tab + 1
        : e.key === 'ArrowLeft' || e.key === 'ArrowUp'
          ? tab === 0
            ? last
            : tab - 1
          : e.key === 'Home'
            ? 0
            : e.key === 'End'
              ? last
              : null;
    if (to === null) return;
    e.preventDefault();
    setTab(to);
    tabRefs.current[to]?.focus();
  };

  const current = TABS[tab] ?? TABS[0]!;
  return (
    <div>
      <h2>Settings</h2>
      <p>
        Agency-wide settings. Every agency&apos;s counsel wants one thing different — these close
        that gap without a custom build.
      </p>
      <div role="tablist" aria-label="Settings" onKeyDown={onTabKey}>
        {TABS.map((t, i) => {
          const tabDirty = t.domains.some(dirty);
          return (
            <button
              key={t.id}
              ref={(el) => {
                tabRefs.current[i] = el;
              }}
              type="button"
              role="tab"
              id={`policy-tab-${t.id}`}
              aria-controls={`policy-tabpanel-${t.id}`}
              aria-selected={i === tab}
              tabIndex={i === tab ? 0 : -1}
              onClick={() => setTab(i)}
            >
              {t.label}
              {tabDirty ? (
                <>
                  <span aria-hidden="true"> •</span>
                  <span className="visually-hidden"> (unsaved changes)</span>
                </>
              ) : null}
            </button>
          );
        })}
      </div>
      <div
        role="tabpanel"
        id={`policy-tabpanel-${current.id}`}
        aria-labelledby={`policy-tab-${current.id}`}
      >
        {current.domains.map((domain) => (
          <section key={domain} aria-label={DOMAIN_LABELS[domain]} className="admin-card">
            <h3>{DOMAIN_LABELS[domain]}</h3>
            {panels[domain]}
            <div>{saveButton(domain)}</div>
          </section>
        ))}
        {current.id === 'branding' ? (
          <section aria-label="Saved replies" className="admin-card">
            <h3>Saved replies</h3>
            <p>
              Reusable blocks of text a clerk pastes into replies — managed on their own screen.
            </p>
            <Link to="/responses">Open saved replies →</Link>
          </section>
        ) : null}
        {current.id === 'calendar' ? <CalendarSection messages={messages} /> : null}
      </div>
    </div>
  );
}
