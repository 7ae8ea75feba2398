/**
 * The campaign actions that touch many requests: confirming a group,
 * un-grouping (undo, split, dissolve) and answering every member. Each calls
 * the backend once per request and reports per request; none stops at the
 * first failure except confirming, which must not go on without its main
 * request.
 */
import type { CampaignCalls } from './campaign-backend';

export interface RunMember {
  id: string;
  displayId?: string | null;
}

export interface MemberFailure {
  id: string;
  displayId: string;
  reason: string;
}

const reasonOf = (e: unknown) => (e instanceof Error ? e.message : String(e));
const shownId = (m: RunMember) => m.displayId || m.id;

/**
 * The reference of a detected group that every screen looking at the same
 * requests computes alike: its earliest request id. The backend joins two
 * confirmations of one reference into one campaign.
 */
export function detectorRefOf(members: readonly { id: string }[]): string {
  const first = members.map((m) => m.id).sort()[0] ?? '';
  return `first-request:${first}`;
}

/**
 * Confirms the main request, then every other member in list order, stopping
 * at the first failure (those confirmed stay). Answers the ids confirmed and
 * the failure, if any.
 */
export async function confirmGroup(
  calls: CampaignCalls,
  members: readonly RunMember[],
  mainId: string,
  groupId: string,
): Promise<{ confirmed: string[]; failure: unknown }> {
  const detectorRef = detectorRefOf(members);
  const ordered = [mainId, ...members.map((m) => m.id).filter((id) => id !== mainId)];
  const confirmed: string[] = [];
  for (const id of ordered) {
    const role = id === mainId ? 'master' : 'member';
    try {
      await calls.confirm({ requestId: id, groupId, role, masterRequestId: mainId, detectorRef });
    } catch (failure) {
      return { confirmed, failure };
    }
    confirmed.push(id);
  }
  return { confirmed, failure: null };
}

/**
 * Takes each request out of its campaign; the main request goes last, as the
 * backend keeps it while others are grouped with it. Answers the failures.
 */
export async function ungroup(
  calls: CampaignCalls,
  members: readonly RunMember[],
  mainId: string | null,
): Promise<MemberFailure[]> {
  const ordered = [
    ...members.filter((m) => m.id !== mainId),
    ...members.filter((m) => m.id === mainId),
  ];
  const failures: MemberFailure[] = [];
  for (const m of ordered) {
    try {
      await calls.remove(m.id);
    } catch (e) {
      failures.push({ id: m.id, displayId: shownId(m), reason: reasonOf(e) });
    }
  }
  return failures;
}

/** How many answers are in flight at once: enough to keep the line busy, few enough to be fair. */
export const ANSWER_LANES = 4;

export interface AnswerProgress {
  done: number;
  total: number;
}

/**
 * Sends one member's answer per call, `lanes` at a time, skipping the ids in
 * `alreadyDone`. `onAnswered` hears of each member answered (to remember it);
 * `onProgress` of every finished call. Answers the failures in list order.
 */
export async function answerMembers(
  members: readonly RunMember[],
  send: (member: RunMember) => Promise<void>,
  options: {
    alreadyDone?: ReadonlySet<string>;
    lanes?: number;
    onAnswered?: (id: string) => void;
    onProgress?: (progress: AnswerProgress) => void;
  } = {},
): Promise<MemberFailure[]> {
  const skip = options.alreadyDone ?? new Set<string>();
  const queue = members.filter((m) => !skip.has(m.id));
  const total = members.length;
  let done = total - queue.length;
  const failed = new Map<string, MemberFailure>();
  let next = 0;
  options.onProgress?.({ done, total });
  const lane = async () => {
    while (next < queue.length) {
      const member = queue[next++] as RunMember;
      try {
        await send(member);
        options.onAnswered?.(member.id);
      } catch (e) {
        failed.set(member.id, { id: member.id, displayId: shownId(member), reason: reasonOf(e) });
      }
      done += 1;
      options.onProgress?.({ done, total });
    }
  };
  const lanes = Math.max(1, Math.min(options.lanes ?? ANSWER_LANES, queue.length));
  await Promise.all(Array.from({ length: lanes }, lane));
  return members.flatMap((m) => failed.get(m.id) ?? []);
}
