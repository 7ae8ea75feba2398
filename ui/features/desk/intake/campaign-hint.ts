/** The notice intake shows when a saved request looks like part of a campaign. */
import { nounFor } from '../../../domain/plural';

export const CAMPAIGN_NOTICE_TITLE = 'Saved — the clock has started';

/** The notice body for matches, naming up to three of them. */
export function campaignNoticeText(displayIds: readonly string[]): string {
  const n = displayIds.length;
  const shown = displayIds.slice(0, 3).join(', ') + (n > 3 ? '…' : '');
  return `This looks like ${n} near-identical ${nounFor(n, 'request', 'requests')} already on file this week (${shown}). It may be part of a campaign.`;
}
