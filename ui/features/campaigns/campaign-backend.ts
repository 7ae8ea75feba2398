/**
 * The campaign operations. Each fails with every error message the backend
 * gave, joined by "; ", so a refusal names everything that was wrong.
 */
import { mutation, type MutationArgs, type MutationName } from '../../shared/data/client';

async function campaignCall<N extends MutationName>(
  name: N,
  args: MutationArgs<N>,
  fallback: string,
): Promise<void> {
  const answer = await mutation(name)(args);
  const messages = (answer.errors ?? [])
    .map((e) => (typeof e.message === 'string' ? e.message : ''))
    .filter((m) => m !== '');
  if ((answer.errors ?? []).length > 0) throw new Error(messages.join('; ') || fallback);
}

export interface ConfirmArgs {
  requestId: string;
  groupId: string;
  role: 'master' | 'member';
  masterRequestId: string;
  detectorRef: string;
}

export interface RespondArgs {
  requestId: string;
  groupId: string;
  masterRequestId: string;
  templateKind: string;
  subject: string;
  body: string;
  bodyHash: string;
  exemptionRefsJson: string;
}

/** What the screen needs of the backend; tests hand in their own. */
export interface CampaignCalls {
  confirm(args: ConfirmArgs): Promise<void>;
  remove(requestId: string): Promise<void>;
  respond(args: RespondArgs): Promise<void>;
}

export const campaignCalls: CampaignCalls = {
  confirm: (args) => campaignCall('confirmCampaignMembership', args, 'confirm failed'),
  remove: (requestId) => campaignCall('removeCampaignMembership', { requestId }, 'remove failed'),
  respond: (args) => campaignCall('respondToGroupMember', args, 'response failed'),
};
