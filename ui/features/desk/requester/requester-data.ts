/** What the requester profile reads and its one write, the internal notes. */
import { checked } from '../../../shared/data/backend-call';
import { model } from '../../../shared/data/client';
import { listAll } from '../../../shared/data/list-all';
import { loadTenant } from '../../../shared/data/tenant-context';
import type { Requester } from '../../../domain/records';
import {
  PAST_REQUEST_FIELDS,
  hasContactToMatch,
  normalEmail,
  type PastRequestSource,
} from '../../../domain/requester-profile';
import { tenantTimeZone } from '../../../domain/tenant-calendar';

export type Profile = Pick<
  Requester,
  | 'id'
  | 'tenantId'
  | 'email'
  | 'displayName'
  | 'requesterType'
  | 'organization'
  | 'phone'
  | 'notes'
  | 'requestCount'
>;

export type OtherProfile = Pick<Requester, 'id' | 'displayName' | 'email' | 'phone'>;

export interface ProfileBundle {
  profile: Profile;
  requests: PastRequestSource[];
  others: OtherProfile[];
  timeZone: string;
}

/** Profiles of the same agency whose e-mail or phone equals this one's as stored. */
async function sameContactProfiles(profile: Profile): Promise<OtherProfile[]> {
  if (!hasContactToMatch(profile)) return [];
  const email = normalEmail(profile.email);
  const alternatives = [
    ...(email ? [{ email: { eq: email } }] : []),
    ...(profile.phone ? [{ phone: { eq: profile.phone } }] : []),
  ];
  return listAll(
    (o) =>
      model('Requester').list({
        ...o,
        filter: { and: [{ tenantId: { eq: profile.tenantId } }, { or: alternatives }] },
        selectionSet: ['id', 'displayName', 'email', 'phone'],
      }),
    'list failed',
  );
}

/** The profile and everything shown with it; null when there is no such profile for us. */
export async function loadProfile(id: string): Promise<ProfileBundle | null> {
  const profile = checked(await model('Requester').get({ id }), 'load failed') as Profile | null;
  if (!profile) return null;
  const [requests, others, tenant] = await Promise.all([
    listAll((o) =>
      model('Request').listRequestsByRequester(
        { requesterId: id },
        { ...o, selectionSet: PAST_REQUEST_FIELDS },
      ),
    ),
    sameContactProfiles(profile),
    loadTenant(),
  ]);
  return { profile, requests, others, timeZone: tenantTimeZone(tenant) };
}

export async function saveNotes(id: string, notes: string): Promise<void> {
  checked(await model('Requester').update({ id, notes }), 'notes save failed');
}
