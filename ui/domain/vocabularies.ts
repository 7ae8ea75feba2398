/**
 * Status vocabularies and their display labels. Values are stored in lower
 * case (with underscores); a missing value shows as "—" and an unknown one as
 * stored.
 */

export const REQUEST_STATUS_LABELS = {
  intake: 'New',
  routed: 'Sent to departments',
  assembling: 'Preparing release',
  responded: 'Responded',
  closed: 'Closed',
  withdrawn: 'Withdrawn',
  deflected: 'Closed (no records)',
} as const;
export type RequestStatus = keyof typeof REQUEST_STATUS_LABELS;

/** Request statuses that are still live (open on the desk). */
export const OPEN_REQUEST_STATUSES: readonly RequestStatus[] = [
  'intake',
  'routed',
  'assembling',
  'responded',
];

export const CHANNEL_LABELS = {
  email: 'Email',
  portal: 'Portal',
  mail: 'Paper / mail',
  walk_in: 'Walk-in',
  phone: 'Phone',
} as const;
export type Channel = keyof typeof CHANNEL_LABELS;

export const REQUESTER_TYPE_LABELS = {
  citizen: 'Citizen',
  media: 'Media',
  attorney: 'Attorney',
  commercial: 'Commercial',
  campaign: 'Campaign',
  incarcerated: 'Incarcerated person',
  other: 'Other',
} as const;
export type RequesterType = keyof typeof REQUESTER_TYPE_LABELS;

/** Requester types offered by the spreadsheet import (all but `incarcerated`). */
export const IMPORT_REQUESTER_TYPES: readonly RequesterType[] = [
  'citizen',
  'media',
  'attorney',
  'commercial',
  'campaign',
  'other',
];

export const WORK_ORDER_STATUS_LABELS = {
  routed: 'Routed',
  acknowledged: 'Acknowledged',
  in_progress: 'In progress',
  returned: 'Returned',
  bounced: 'Bounced to intake',
  recalled: 'Recalled',
  expired_rerouted: 'Expired & rerouted',
} as const;
export type WorkOrderStatus = keyof typeof WORK_ORDER_STATUS_LABELS;

export const FILE_STATE_LABELS = {
  internal_pending_review: 'Pending review',
  cleared: 'Cleared',
  needs_redaction: 'Needs redaction',
  locked_internal: 'Locked (internal)',
  redacted: 'Redacted',
  withheld: 'Withheld',
  discarded: 'Discarded',
} as const;
export type FileState = keyof typeof FILE_STATE_LABELS;

export const SCAN_STATE_LABELS = {
  pending: 'Scanning…',
  clean: 'Clean',
  infected: "Flagged — can't be released",
  error: "Scan didn't finish",
  skipped: 'Not scanned',
} as const;
export type ScanState = keyof typeof SCAN_STATE_LABELS;

export const MEMBERSHIP_STATUS_LABELS = {
  invited: 'Invited',
  active: 'Active',
  deactivated: 'Deactivated',
} as const;
export type MembershipStatus = keyof typeof MEMBERSHIP_STATUS_LABELS;

export const LETTER_KIND_LABELS = {
  acknowledgment: 'Acknowledgment',
  extension: 'Extension',
  grant: 'Records released',
  'partial-grant': 'Partial release',
  denial: 'Denial',
  'no-records-retained': 'No records retained',
  'no-records-found': 'No records found',
  'fee-estimate': 'Fee estimate',
  'appeal-determination': 'Appeal determination',
} as const;
export type LetterKind = keyof typeof LETTER_KIND_LABELS;

export const PII_CATEGORY_LABELS = {
  ssn: 'SSN / taxpayer ID',
  dob: 'Date of birth',
  phone: 'Phone number',
  minor: 'Minor',
  address: 'Address',
  medical: 'Medical information',
  email: 'Email address',
  witness: 'Witness identity',
  financial: 'Financial / account number',
  other: 'Other personal information',
} as const;
export type PiiCategory = keyof typeof PII_CATEGORY_LABELS;

export const ROLE_LABELS = {
  'tenant-admin': 'Administrator',
  rao: 'Records Access Officer',
  'dept-responder': 'Department Responder',
  'intake-clerk': 'Intake Clerk',
  'appeals-officer': 'Appeals Officer',
  reviewer: 'Reviewer',
  supervisor: 'Supervisor (read-only)',
  auditor: 'Auditor (read-only)',
} as const;
export type Role = keyof typeof ROLE_LABELS;

/**
 * Roles an administrator grants, by invitation or a directory group rule:
 * every role but `auditor`, in the order the users screen lists them.
 */
export const GRANTABLE_ROLES: readonly Role[] = [
  'tenant-admin',
  'rao',
  'intake-clerk',
  'reviewer',
  'dept-responder',
  'appeals-officer',
  'supervisor',
];

export const APPEAL_CONTESTED_LABELS = {
  denial: 'Denial',
  fees: 'Fees',
  adequacy_of_search: 'Adequacy of search',
  format: 'Format',
} as const;
export type AppealContested = keyof typeof APPEAL_CONTESTED_LABELS;

export const APPEAL_STATUS_LABELS = {
  received: 'Received',
  determined: 'Decided',
  remanded: 'Sent back for another look',
} as const;
export type AppealStatus = keyof typeof APPEAL_STATUS_LABELS;

export const DETERMINATION_KIND_LABELS = {
  affirmed: 'Denial kept',
  reversed: 'Overturned — records released',
  partial: 'Some records released',
} as const;

export const FEE_STATUS_LABELS = {
  pending: 'Pending',
  demanded: 'Demanded',
  paid: 'Paid',
  waived: 'Waived',
} as const;
export type FeeStatus = keyof typeof FEE_STATUS_LABELS;

export const FEE_LINE_KIND_LABELS = {
  paper_copies: 'Paper copies',
  labor: 'Labor',
  postage: 'Postage',
  media: 'Media',
  other: 'Other',
} as const;
export type FeeLineKind = keyof typeof FEE_LINE_KIND_LABELS;

export const RELEASE_STATUS_LABELS = {
  assembled: 'Prepared',
  sent: 'Sent',
  downloaded: 'Downloaded by requester',
  revoked: 'Revoked',
} as const;
export type ReleaseStatus = keyof typeof RELEASE_STATUS_LABELS;

export const CAMPAIGN_ROLE_LABELS = { master: 'Main request', member: 'Member' } as const;
export type CampaignRole = keyof typeof CAMPAIGN_ROLE_LABELS;

export const CUSTODY_MODES = ['byo_s3', 'short', 'retention'] as const;
export type CustodyMode = (typeof CUSTODY_MODES)[number];
export const RETENTION_DAYS = ['d30', 'd60', 'd90'] as const;
export type RetentionDays = (typeof RETENTION_DAYS)[number];

export const SUGGESTION_KINDS = [
  'classification',
  'exemption',
  'pii',
  'letter-draft',
  'routing-below-gate',
  'campaign-membership',
  'routing',
  'intake-draft',
] as const;
export type SuggestionKind = (typeof SUGGESTION_KINDS)[number];

export const ANNOUNCEMENT_SEVERITIES = ['info', 'warn', 'critical'] as const;
export type AnnouncementSeverity = (typeof ANNOUNCEMENT_SEVERITIES)[number];

/** Shown for a missing value. */
export const MISSING_VALUE = '—';

/**
 * The label of a stored value: "—" when missing, the stored text when the
 * vocabulary does not know it. Hyphenated and underscored forms are accepted
 * alike, as rows written by older versions may carry either.
 */
export function vocabularyLabel(
  labels: Readonly<Record<string, string>>,
  value: string | null | undefined,
): string {
  if (value === null || value === undefined || value === '') return MISSING_VALUE;
  return (
    labels[value] ?? labels[value.replace(/-/g, '_')] ?? labels[value.replace(/_/g, '-')] ?? value
  );
}
