/**
 * The fields of the new request that intake creates.
 */
import type { ClockState } from '../../domain/clock-types';
import type { IntakeForm } from './intake-form';

export interface NewRequestFields {
  displayId: string;
  status: 'intake';
  requesterName: string;
  requesterEmail?: string;
  requesterType: string;
  requesterId?: string;
  channel: string;
  sourceText: string;
  arrivalAt: string;
  deemedReceiptDate?: string;
  initialResponseDue?: string;
  substantiveResponseDue?: string;
  appealWindowEnds?: string;
  clockStateJson: string;
  clockEventsJson: string;
  appealed: false;
  customFieldsJson?: string;
}

/**
 * Builds the request from the form, its number, arrival instant, starting
 * clock, profile link and collected agency answers (omitted when empty).
 */
export function newRequestFields(args: {
  form: IntakeForm;
  displayId: string;
  arrivalAt: string;
  clock: ClockState;
  requesterId?: string;
  answers: Record<string, string | true>;
}): NewRequestFields {
  const { form, clock } = args;
  const fields: NewRequestFields = {
    displayId: args.displayId,
    status: 'intake',
    requesterName: form.requesterName.trim(),
    requesterType: form.requesterType,
    channel: form.channel,
    sourceText: form.requestText.trim(),
    arrivalAt: args.arrivalAt,
    clockStateJson: JSON.stringify(clock),
    clockEventsJson: '[]',
    appealed: false,
  };
  const email = form.requesterEmail.trim();
  if (email !== '') fields.requesterEmail = email;
  if (args.requesterId) fields.requesterId = args.requesterId;
  if (clock.deemedReceipt) fields.deemedReceiptDate = clock.deemedReceipt.date;
  if (clock.initialResponseDue) fields.initialResponseDue = clock.initialResponseDue.date;
  if (clock.substantiveResponseDue) fields.substantiveResponseDue = clock.substantiveResponseDue.date;
  if (clock.appealWindowEnds) fields.appealWindowEnds = clock.appealWindowEnds.date;
  if (Object.keys(args.answers).length > 0) fields.customFieldsJson = JSON.stringify(args.answers);
  return fields;
}
