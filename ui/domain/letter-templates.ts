/**
 * The built-in letter-template pack (`ny-foil-letters` 0.0.0). The wording is
 * a draft awaiting legal review and the composer says so.
 */
import type { CalendarDate } from './calendar-date';
import { deepFreeze } from './json-value';
import { EXEMPTION_PARAGRAPHS, type ExemptionParagraph } from './letter-exemption-paragraphs';
import type { LetterKind } from './vocabularies';

export interface LetterTemplate {
  key: LetterKind;
  kind: LetterKind;
  title: string;
  body: string;
}

export interface LetterTemplatePack {
  id: string;
  version: string;
  jurisdiction: string;
  pairsWith: string;
  status: string;
  statusNote: string;
  templates: readonly LetterTemplate[];
  exemptionParagraphs: readonly ExemptionParagraph[];
  changelog: readonly { version: string; date: CalendarDate; summary: string }[];
}

export const DRAFT_PENDING_REVIEW = 'draft-pending-attorney-review';

const RAO_CLOSING = ['Sincerely,', '{{rao_name}}', 'Records Access Officer', '{{agency_name}}'];
const APPEAL_RIGHTS =
  'You have the right to appeal this determination in writing within thirty (30) days to {{appeals_officer_name}}, {{appeals_officer_address}}. Please reference the number above in any appeal.';
const RESPONDS_TO =
  'This letter responds to your Freedom of Information Law request (reference number {{request_id}}), received on {{received_date}}.';
const RESPONDS_TO_SOUGHT =
  'This letter responds to your Freedom of Information Law request (reference number {{request_id}}), received on {{received_date}}, which sought: {{record_description}}.';
const CONCERNS =
  'This letter concerns your Freedom of Information Law request (reference number {{request_id}}), received on {{received_date}}.';
const NOT_ON_MERITS = `This determination concerns only the availability of the record and is not a denial on the merits. ${APPEAL_RIGHTS}`;

/** Paragraphs separated by a blank line; the closing block's lines by single breaks. */
function letter(
  kind: LetterKind,
  title: string,
  paragraphs: string[],
  closing: string[] = RAO_CLOSING,
): LetterTemplate {
  return { key: kind, kind, title, body: [...paragraphs, closing.join('\n')].join('\n\n') };
}

const TEMPLATES: LetterTemplate[] = [
  letter('acknowledgment', 'Acknowledgment of FOIL request', [
    'Dear {{requester_name}},',
    'This letter acknowledges receipt of your request under the New York Freedom of Information Law (Public Officers Law, Article 6), received by this agency on {{received_date}} and assigned reference number {{request_id}}.',
    'Your request seeks: {{request_summary}}',
    'We are reviewing the request and locating responsive records. You may reasonably expect a further response on or about {{approximate_date}}. If we are unable to grant access in whole or in part by that date, we will provide a written explanation and a revised date by which a determination will be made.',
    'If you have questions, please contact this office and reference the number above.',
  ]),
  letter('extension', 'Extension of time to respond', [
    'Dear {{requester_name}},',
    'This letter concerns your Freedom of Information Law request (reference number {{request_id}}), received on {{received_date}}.',
    'This agency requires additional time to locate, review, and assess the records responsive to your request because {{extension_reason}}. We now expect to issue a determination granting or denying access, in whole or in part, on or about {{revised_date}}.',
    'We appreciate your patience. If you have questions, please contact this office and reference the number above.',
  ]),
  letter('grant', 'Records granted in full', [
    'Dear {{requester_name}},',
    RESPONDS_TO,
    'Your request has been granted in full. The responsive records are provided {{delivery_method}}. {{fee_statement}}',
    'If you believe any responsive record has been omitted, you may contact this office and reference the number above.',
  ]),
  letter('partial-grant', 'Records granted in part / withheld in part', [
    'Dear {{requester_name}},',
    RESPONDS_TO,
    'Your request has been granted in part. The records released to you are provided {{delivery_method}}. Certain records, or portions of records, have been withheld or redacted for the reason(s) stated below:',
    '{{exemption_paragraphs}}',
    'Where records have been redacted rather than withheld in full, the agency has disclosed all portions that are not subject to the exemption(s) cited.',
    APPEAL_RIGHTS,
  ]),
  letter('denial', 'Request denied', [
    'Dear {{requester_name}},',
    RESPONDS_TO,
    'After review, this agency has determined that the records you requested are exempt from disclosure for the reason(s) stated below:',
    '{{exemption_paragraphs}}',
    APPEAL_RIGHTS,
  ]),
  letter('no-records-retained', 'Records not retained / no longer exist (retention-expired)', [
    'Dear {{requester_name}},',
    RESPONDS_TO_SOUGHT,
    'Upon receiving your request this agency conducted a diligent search for responsive records. The records you describe are not retained by this agency and no longer exist. Records of this type are retained for {{retention_period}} pursuant to {{retention_basis}}; any responsive record falling within the period of {{date_window}} was disposed of, or automatically overwritten by the system that created it, in the normal course of business before this request could be processed. This agency therefore has no responsive record to produce.',
    "In accordance with Public Officers Law §89(3)(a), this serves as the agency's certification that a diligent search for the requested record was made and that the record cannot be found or no longer exists. The search conducted was as follows: {{search_description}}",
    NOT_ON_MERITS,
  ]),
  letter('no-records-found', 'No responsive records found (no such record exists)', [
    'Dear {{requester_name}},',
    RESPONDS_TO_SOUGHT,
    "Upon receiving your request this agency conducted a diligent search for responsive records. This agency does not possess and has not located any record responsive to your request; no such record exists in the agency's custody.",
    "In accordance with Public Officers Law §89(3)(a), this serves as the agency's certification that a diligent search for the requested record was made and that the record cannot be found or does not exist. The search conducted was as follows: {{search_description}}",
    NOT_ON_MERITS,
  ]),
  letter('fee-estimate', 'Fee estimate / prepayment', [
    'Dear {{requester_name}},',
    CONCERNS,
    "The estimated fee to prepare the responsive records is {{fee_amount}}, based on {{fee_basis}}. Under this agency's policy, payment is required before the records are prepared and released. The statutory response period is tolled while prepayment remains outstanding.",
    'Please remit payment {{payment_instructions}}. Upon receipt of payment, we will proceed and provide the records.',
  ]),
  letter(
    'appeal-determination',
    'Determination of FOIL appeal',
    [
      'Dear {{requester_name}},',
      'This letter is the determination of your appeal under the Freedom of Information Law, received by this agency on {{appeal_received_date}} and concerning request reference number {{request_id}}.',
      "Having reviewed the appeal, the agency's determination is as follows: {{appeal_determination}}",
      '{{appeal_reasoning}}',
      'If this determination denies access in whole or in part, you may seek judicial review pursuant to Article 78 of the Civil Practice Law and Rules. A copy of this determination is being forwarded to the Committee on Open Government as required by Public Officers Law §89(4)(a).',
    ],
    ['Sincerely,', '{{appeals_officer_name}}', 'FOIL Appeals Officer', '{{agency_name}}'],
  ),
];

export const letterTemplatePack: LetterTemplatePack = deepFreeze({
  id: 'ny-foil-letters',
  version: '0.0.0',
  jurisdiction: 'New York State',
  pairsWith: 'ny-foil',
  status: DRAFT_PENDING_REVIEW,
  statusNote:
    'Draft wording. It has not been verified by an attorney and must not be presented as settled law; read every letter before sending.',
  templates: TEMPLATES,
  exemptionParagraphs: EXEMPTION_PARAGRAPHS,
  changelog: [
    {
      version: '0.0.0',
      date: '2026-01-15' as CalendarDate,
      summary: 'Draft templates for the nine FOIL letters.',
    },
  ],
});

/** Composer labels for the letter types, in template order. */
export const LETTER_TYPE_OPTIONS: readonly { kind: LetterKind; label: string }[] = [
  { kind: 'acknowledgment', label: 'Acknowledgment' },
  { kind: 'extension', label: 'Extension' },
  { kind: 'grant', label: 'Records released' },
  { kind: 'partial-grant', label: 'Records partly released' },
  { kind: 'denial', label: 'Denial' },
  { kind: 'no-records-retained', label: 'No records kept' },
  { kind: 'no-records-found', label: 'No records found' },
  { kind: 'fee-estimate', label: 'Fee estimate' },
  { kind: 'appeal-determination', label: 'Appeal decision' },
];

/** The pack's template for a letter kind, if any. */
export function letterTemplate(
  kind: string,
  pack: LetterTemplatePack = letterTemplatePack,
): LetterTemplate | undefined {
  return pack.templates.find((t) => t.kind === kind);
}
