/**
 * The choices the intake form offers. The channel order is the form's own
 * (e-mail first, as most requests arrive that way).
 */

import {
  CHANNEL_LABELS,
  REQUESTER_TYPE_LABELS,
  type Channel,
  type RequesterType,
} from '../../../domain/vocabularies';

const CHANNEL_ORDER: readonly Channel[] = ['email', 'mail', 'phone', 'walk_in', 'portal'];

export const INTAKE_CHANNELS: readonly { value: Channel; label: string }[] = CHANNEL_ORDER.map(
  (value) => ({
    value,
    label: CHANNEL_LABELS[value],
  }),
);

export const INTAKE_REQUESTER_TYPES: readonly { value: RequesterType; label: string }[] = (
  Object.keys(REQUESTER_TYPE_LABELS) as RequesterType[]
).map((value) => ({ value, label: REQUESTER_TYPE_LABELS[value] }));

export const DEFAULT_CHANNEL: Channel = 'email';
export const DEFAULT_REQUESTER_TYPE: RequesterType = 'citizen';

export const INTAKE_LABELS = {
  requesterName: 'Requester name',
  requesterEmail: 'Requester email',
  requesterType: 'Requester type (reporting only)',
  channel: 'How was it received?',
  requestText: 'What are they asking for?',
  requestTextPlaceholder: 'Paste the request text or summarize the call…',
  agencyFields: 'Agency fields',
  receivedDate: 'Received date',
  time: 'Time',
} as const;
