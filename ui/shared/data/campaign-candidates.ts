/**
 * Every request with what the near-identical test and the campaign groups
 * read. Intake, bulk import and the campaigns screen all load it.
 */
import type { GroupCandidate } from '../../domain/campaign-groups';
import { model } from './client';
import { listAll } from './list-all';

export interface CampaignRequest extends GroupCandidate {
  requesterName?: string | null;
}

export function loadCampaignCandidates(): Promise<CampaignRequest[]> {
  return listAll((o) =>
    model('Request').list({
      ...o,
      selectionSet: [
        'id',
        'displayId',
        'sourceText',
        'arrivalAt',
        'campaignGroupId',
        'campaignRole',
        'requesterName',
      ],
    }),
  );
}
