/** "Campaigns": groups of near-identical requests, confirmed, answered together, split or dissolved. */
import { useCallback, useEffect, useMemo, useState } from 'react';
import { detectCampaignGroups } from '../../domain/campaign-groups';
import {
  buildExemptionCatalog,
  citableExemptions,
  type ExemptionEntry,
} from '../../domain/exemption-catalog';
import { readLetterhead, type Letterhead } from '../../domain/letter-composer';
import type { Exemption } from '../../domain/records';
import { tenantTimeZone } from '../../domain/tenant-calendar';
import {
  loadCampaignCandidates,
  type CampaignRequest,
} from '../../shared/data/campaign-candidates';
import { model } from '../../shared/data/client';
import { listAll } from '../../shared/data/list-all';
import { loadTenant } from '../../shared/data/tenant-context';
import { Banner } from '../../shared/ui/banner';
import { InfoTip } from '../../shared/ui/info-tip';
import { EmptyState, StepHeader } from '../../shared/ui/page-parts';
import { campaignCalls, type CampaignCalls } from './campaign-backend';
import { ungroup } from './campaign-runs';
import { CAMPAIGN_TEXT, undoText, ungroupFailure } from './campaign-text';
import { GroupCard } from './group-card';
import {
  initialGroupState,
  UNDO_WINDOW_MS,
  type GroupState,
  type PendingUndo,
} from './group-state';
import './campaigns.css';

interface Context {
  letterhead: Letterhead;
  zone: string;
  citable: ExemptionEntry[];
}

const NO_CONTEXT: Context = {
  letterhead: { agencyName: '', address: '', footer: '' },
  zone: 'America/New_York',
  citable: [],
};

async function loadContext(): Promise<Context> {
  const [tenant, exemptions] = await Promise.all([
    loadTenant().catch(() => null),
    // Without the catalog the composer simply offers no exemptions to cite.
    listAll((o) => model('Exemption').list(o)).catch(() => [] as Exemption[]),
  ]);
  const stored = readLetterhead(tenant?.letterheadJson);
  const letterhead =
    stored.agencyName || typeof tenant?.name !== 'string'
      ? stored
      : { ...stored, agencyName: tenant.name };
  return {
    letterhead,
    zone: tenant ? tenantTimeZone(tenant) : NO_CONTEXT.zone,
    citable: citableExemptions(buildExemptionCatalog(exemptions)),
  };
}

export interface CampaignsScreenProps {
  calls?: CampaignCalls;
  newGroupId?: () => string;
  storage?: Storage;
}

export default function CampaignsScreen({
  calls = campaignCalls,
  newGroupId = () => crypto.randomUUID(),
  storage = window.localStorage,
}: CampaignsScreenProps) {
  const [requests, setRequests] = useState<CampaignRequest[]>([]);
  const [load, setLoad] = useState<'loading' | 'failed' | 'ready'>('loading');
  const [context, setContext] = useState<Context>(NO_CONTEXT);
  const [states, setStates] = useState<Record<string, GroupState>>({});
  const [undo, setUndo] = useState<PendingUndo | null>(null);
  const [undoNote, setUndoNote] = useState<{ text: string; failures: string[] } | null>(null);

  const show = useCallback((loaded: Promise<CampaignRequest[]>) => {
    return loaded.then(
      (all) => {
        setRequests(all);
        setLoad('ready');
      },
      (e: unknown) => {
        console.warn('[campaigns] load failed', e);
        setLoad('failed');
      },
    );
  }, []);
  const reload = useCallback(() => show(loadCampaignCandidates()), [show]);

  useEffect(() => {
    void show(loadCampaignCandidates());
    void loadContext().then(setContext);
  }, [show]);

  useEffect(() => {
    if (!undo) return undefined;
    const timer = window.setTimeout(() => setUndo(null), UNDO_WINDOW_MS);
    return () => window.clearTimeout(timer);
  }, [undo]);

  const groups = useMemo(() => detectCampaignGroups(requests), [requests]);

  const update = useCallback(
    (from: string, members: CampaignRequest[]) => (patch: Partial<GroupState>, to?: string) =>
      setStates((all) => {
        const current = all[from] ?? initialGroupState(members);
        const next = { ...all, [to ?? from]: { ...current, ...patch } };
        if (to && to !== from) delete next[from];
        return next;
      }),
    [],
  );

  const runUndo = async (pending: PendingUndo) => {
    setUndo(null);
    const members = pending.ids.map(
      (id) => requests.find((r) => r.id === id) ?? { id, displayId: id },
    );
    const failures = await ungroup(calls, members, pending.ids[0] ?? null);
    setUndoNote(
      failures.length === 0
        ? { text: CAMPAIGN_TEXT.undone, failures: [] }
        : {
            text: CAMPAIGN_TEXT.undoPartial,
            failures: failures.map((f) => ungroupFailure(f.displayId)),
          },
    );
    await reload();
  };

  return (
    <div className="campaigns-page" aria-busy={load === 'loading'}>
      <StepHeader
        kicker="Campaigns"
        title="Campaigns"
        lede={
          <>
            {CAMPAIGN_TEXT.lede}{' '}
            <InfoTip label={CAMPAIGN_TEXT.help} placement="bottom">
              A campaign groups requests that say the same thing. Confirm a group with one main
              request, answer every member with one letter — each requester gets their own copy on
              their own request — and split or dissolve the group at any time. Every request keeps
              its own legal deadline, files and letters throughout.
            </InfoTip>
          </>
        }
      />
      {undo ? (
        <Banner
          tone="info"
          title={CAMPAIGN_TEXT.undoTitle}
          actions={
            <button type="button" className="btn btn-sm" onClick={() => void runUndo(undo)}>
              Undo
            </button>
          }
        >
          {undoText(undo.ids.length)}
        </Banner>
      ) : null}
      {undoNote ? (
        <Banner tone={undoNote.failures.length === 0 ? 'ok' : 'warn'}>
          {undoNote.text}
          {undoNote.failures.length > 0 ? (
            <ul>
              {undoNote.failures.map((f) => (
                <li key={f}>{f}</li>
              ))}
            </ul>
          ) : null}
        </Banner>
      ) : null}
      {load === 'loading' ? <p role="status">{CAMPAIGN_TEXT.loading}</p> : null}
      {load === 'failed' ? (
        <Banner tone="over" title="Something went wrong">
          {CAMPAIGN_TEXT.loadFailed}
        </Banner>
      ) : null}
      {load === 'ready' && groups.length === 0 ? (
        <EmptyState title={CAMPAIGN_TEXT.emptyTitle} body={CAMPAIGN_TEXT.emptyBody} />
      ) : null}
      {groups.map((group) => (
        <GroupCard
          key={group.groupId}
          group={group}
          state={states[group.groupId] ?? initialGroupState(group.members)}
          update={update(group.groupId, group.members)}
          calls={calls}
          newGroupId={newGroupId}
          reload={reload}
          onConfirmed={(pending) => {
            setUndoNote(null);
            setUndo(pending);
          }}
          letterhead={context.letterhead}
          zone={context.zone}
          citable={context.citable}
          storage={storage}
        />
      ))}
    </div>
  );
}
