/** One group: its table, and confirm, respond, split, dissolve and remove. */
import { useEffect, useRef } from 'react';
import type { CampaignGroup } from '../../domain/campaign-groups';
import { campaignReadiness, memberLetter } from '../../domain/campaign-letters';
import type { ExemptionEntry } from '../../domain/exemption-catalog';
import type { Letterhead, LetterComposition } from '../../domain/letter-composer';
import { countOf } from '../../domain/plural';
import type { CampaignRequest } from '../../shared/data/campaign-candidates';
import { Banner } from '../../shared/ui/banner';
import { Pill } from '../../shared/ui/deadline-instrument';
import { ProgressBar } from '../../shared/ui/progress-bar';
import type { CampaignCalls } from './campaign-backend';
import { answerMembers, confirmGroup, ungroup, type MemberFailure } from './campaign-runs';
import { CampaignComposer } from './campaign-composer';
import {
  CAMPAIGN_TEXT,
  groupHeading,
  progressText,
  respondNote,
  resumeText,
  sendFailure,
  sentNote,
  splitButton,
  splitDone,
  ungroupFailure,
} from './campaign-text';
import { forgetAnswer, recallAnswer, rememberAnswer } from './answer-memory';
import type { GroupState, PendingUndo } from './group-state';
import { GroupTable } from './group-table';

export interface GroupCardProps {
  group: CampaignGroup<CampaignRequest>;
  state: GroupState;
  /** Changes this group's state; `groupId` moves it to another key (a group just confirmed). */
  update: (patch: Partial<GroupState>, groupId?: string) => void;
  calls: CampaignCalls;
  newGroupId: () => string;
  reload: () => Promise<void>;
  onConfirmed: (undo: PendingUndo) => void;
  letterhead: Letterhead;
  zone: string;
  citable: readonly ExemptionEntry[];
  storage: Storage;
}

const failureOf = (e: unknown) => (e instanceof Error ? e.message : String(e));

export function GroupCard(props: GroupCardProps) {
  const { group, state, update, calls } = props;
  const key = `group-${group.groupId}`;
  const feedback = useRef<HTMLDivElement>(null);
  const master = group.members.find((m) => m.campaignRole === 'master') ?? null;
  const heading = groupHeading(group.members.length);
  const remembered = group.persisted ? recallAnswer(props.storage, group.groupId) : null;
  const left = remembered
    ? group.members.filter((m) => !remembered.answered.includes(m.id)).length
    : 0;

  useEffect(() => {
    if (state.note || state.error) feedback.current?.scrollIntoView?.({ block: 'nearest' });
  }, [state.note, state.error]);

  const confirm = async () => {
    if (!state.mainId) {
      update({ error: CAMPAIGN_TEXT.pickMainFirst, note: null });
      return;
    }
    const groupId = props.newGroupId();
    update({ busy: true, error: null, note: null });
    const { confirmed, failure } = await confirmGroup(calls, group.members, state.mainId, groupId);
    // Once any request carries the new id the group is known by it.
    const movedTo = confirmed.length > 0 ? groupId : undefined;
    if (failure) {
      console.warn('[campaigns] confirm failed', failure);
      update({ busy: false, error: CAMPAIGN_TEXT.confirmFailed }, movedTo);
    } else {
      update({ busy: false, note: CAMPAIGN_TEXT.confirmed }, movedTo);
      props.onConfirmed({ groupId, ids: confirmed });
    }
    await props.reload();
  };

  const unGroup = async (
    members: readonly CampaignRequest[],
    done: string,
    partial: string,
    extra: Partial<GroupState> = {},
  ) => {
    update({ busy: true, error: null, note: null, ungroupFailures: [] });
    const failures = await ungroup(calls, members, master?.id ?? null);
    update({
      busy: false,
      ...extra,
      note: failures.length === 0 ? done : null,
      error: failures.length === 0 ? null : partial,
      ungroupFailures: failures,
    });
    await props.reload();
  };

  const remove = async (member: CampaignRequest) => {
    update({ busy: true, error: null, note: null });
    try {
      await calls.remove(member.id);
      update({ busy: false, note: CAMPAIGN_TEXT.removed });
    } catch (e) {
      console.warn('[campaigns] remove failed', e);
      update({ busy: false, error: CAMPAIGN_TEXT.removeFailed });
    }
    await props.reload();
  };

  const split = async () => {
    const chosen = group.members.filter((m) => state.splitIds.includes(m.id));
    if (chosen.length === 0) {
      update({ error: CAMPAIGN_TEXT.splitNone, note: null });
      return;
    }
    await unGroup(chosen, splitDone(chosen.length), CAMPAIGN_TEXT.splitPartial, {
      splitting: false,
      splitIds: [],
    });
  };

  const send = async (composition: LetterComposition, alreadyDone: readonly string[]) => {
    const readiness = campaignReadiness(composition);
    if (!readiness.ready) {
      update({ touched: true, error: readiness.message, note: null });
      return;
    }
    if (!master) {
      update({ error: CAMPAIGN_TEXT.sendFailed, note: null });
      return;
    }
    const answered = [...alreadyDone];
    const memory = { v: 1 as const, groupId: group.groupId, composition, answered };
    rememberAnswer(props.storage, memory);
    update({ busy: true, error: null, note: null, sendFailures: [], touched: true });
    let failures: MemberFailure[] = [];
    try {
      failures = await answerMembers(
        group.members,
        async (m) => {
          const member = group.members.find((x) => x.id === m.id) ?? m;
          const letter = memberLetter(composition, props.letterhead, member, props.zone);
          if (!letter) throw new Error('no template for that letter type');
          await calls.respond({
            requestId: m.id,
            groupId: group.groupId,
            masterRequestId: master.id,
            templateKind: letter.kind,
            subject: letter.subject,
            body: letter.body,
            bodyHash: letter.bodyHash,
            exemptionRefsJson: JSON.stringify(composition.exemptionRefs),
          });
        },
        {
          alreadyDone: new Set(alreadyDone),
          onAnswered: (id) => {
            answered.push(id);
            rememberAnswer(props.storage, memory);
          },
          onProgress: (progress) => update({ progress }),
        },
      );
    } catch (e) {
      console.warn('[campaigns] answering failed', failureOf(e));
      update({ busy: false, progress: null, error: CAMPAIGN_TEXT.sendFailed });
      return;
    }
    forgetAnswer(props.storage, group.groupId);
    const total = group.members.length;
    update({
      busy: false,
      progress: null,
      composing: failures.length > 0,
      note: sentNote(total - failures.length, total),
      sendFailures: failures,
    });
  };

  const changeComposition = (patch: Partial<LetterComposition>) =>
    update({ composition: { ...state.composition, ...patch }, touched: true });

  return (
    <section className="card card-pad campaign-card" aria-labelledby={`${key}-h`}>
      <header className="campaign-card-head">
        <h2 id={`${key}-h`}>{heading}</h2>
        <Pill
          state={group.persisted ? 'ok' : 'info'}
          label={group.persisted ? 'Confirmed campaign' : 'Possible campaign'}
        />
      </header>
      <GroupTable
        groupKey={key}
        heading={heading}
        members={group.members}
        persisted={group.persisted}
        mainId={state.mainId}
        onPickMain={(id) => update({ mainId: id, error: null })}
        splitting={state.splitting}
        splitIds={state.splitIds}
        onToggleSplit={(id, on) =>
          update({
            splitIds: on
              ? [...state.splitIds.filter((x) => x !== id), id]
              : state.splitIds.filter((x) => x !== id),
          })
        }
        busy={state.busy}
        onRemove={(m) => void remove(m)}
      />
      {!group.persisted ? (
        <>
          <p>{CAMPAIGN_TEXT.pickMain}</p>
          <div className="actions">
            <button
              type="button"
              className="btn btn-primary"
              disabled={state.busy}
              onClick={() => void confirm()}
            >
              Confirm campaign
            </button>
          </div>
        </>
      ) : null}
      {group.persisted && remembered && left > 0 && !state.busy ? (
        <Banner
          tone="warn"
          title="Answer not finished"
          actions={
            <button
              type="button"
              className="btn btn-primary btn-sm"
              onClick={() => void send(remembered.composition, remembered.answered)}
            >
              Resume sending
            </button>
          }
        >
          {resumeText(group.members.length - left, group.members.length)}
        </Banner>
      ) : null}
      {group.persisted && state.splitting ? (
        <div className="campaign-split">
          <p>{CAMPAIGN_TEXT.splitNote}</p>
          <div className="actions">
            <button
              type="button"
              className="btn btn-primary"
              disabled={state.busy}
              onClick={() => void split()}
            >
              {splitButton(state.splitIds.length)}
            </button>
            <button
              type="button"
              className="btn"
              disabled={state.busy}
              onClick={() => update({ splitting: false, splitIds: [], error: null })}
            >
              Cancel
            </button>
          </div>
        </div>
      ) : null}
      {group.persisted && !state.splitting && !state.composing ? (
        <div className="actions">
          <button
            type="button"
            className="btn btn-primary"
            disabled={state.busy}
            onClick={() => update({ composing: true, touched: false, note: null, error: null })}
          >
            Respond to campaign
          </button>
          <button
            type="button"
            className="btn"
            disabled={state.busy || group.members.length < 2}
            onClick={() => update({ splitting: true, splitIds: [], note: null, error: null })}
          >
            Split group
          </button>
          <button
            type="button"
            className="btn"
            disabled={state.busy}
            onClick={() =>
              void unGroup(group.members, CAMPAIGN_TEXT.dissolved, CAMPAIGN_TEXT.dissolvePartial)
            }
          >
            Dissolve group
          </button>
        </div>
      ) : null}
      {group.persisted && state.composing ? (
        <CampaignComposer
          groupKey={key}
          composition={state.composition}
          onChange={changeComposition}
          readiness={campaignReadiness(state.composition)}
          touched={state.touched}
          note={respondNote(group.members.length)}
          letterhead={props.letterhead}
          zone={props.zone}
          previewMember={master ?? group.members[0] ?? null}
          citable={props.citable}
          disabled={state.busy}
          sendLabel={`Send ${countOf(group.members.length, 'letter', 'letters')}`}
          onSend={() => void send(state.composition, [])}
          onCancel={() => update({ composing: false, touched: false, error: null })}
        />
      ) : null}
      <div ref={feedback} className="campaign-feedback" aria-live="polite">
        {state.progress ? (
          <ProgressBar
            label={`Answering ${heading}`}
            value={state.progress.done}
            max={state.progress.total}
            tone="info"
            valueText={progressText(state.progress.done, state.progress.total)}
          />
        ) : null}
        {state.progress ? <p>{progressText(state.progress.done, state.progress.total)}</p> : null}
        {state.note ? <Banner tone="ok">{state.note}</Banner> : null}
        {state.error ? <Banner tone="over">{state.error}</Banner> : null}
        {state.sendFailures.length > 0 ? (
          <ul className="campaign-failures">
            {state.sendFailures.map((f) => (
              <li key={f.id}>{sendFailure(f.displayId, f.reason)}</li>
            ))}
          </ul>
        ) : null}
        {state.ungroupFailures.length > 0 ? (
          <ul className="campaign-failures">
            {state.ungroupFailures.map((f) => (
              <li key={f.id}>{ungroupFailure(f.displayId)}</li>
            ))}
          </ul>
        ) : null}
      </div>
    </section>
  );
}
