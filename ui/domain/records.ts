/**
 * The backend records the interface reads and writes, with the fields it
 * uses. Optional fields may be absent or null; both mean "not set". Dates are
 * `YYYY-MM-DD` text and instants ISO 8601 text as they arrive on the wire;
 * parse them (`parseCalendarDate`) before computing with them. Fields whose
 * names end in `Json` hold a JSON document as text or already parsed.
 */
import type {
  AppealContested,
  AppealStatus,
  CampaignRole,
  Channel,
  CustodyMode,
  FeeStatus,
  FileState,
  LetterKind,
  MembershipStatus,
  ReleaseStatus,
  RequestStatus,
  RequesterType,
  RetentionDays,
  Role,
  ScanState,
  SuggestionKind,
  WorkOrderStatus,
  AnnouncementSeverity,
} from './vocabularies';

/** `YYYY-MM-DD` as stored. */
export type DateText = string;
/** ISO 8601 instant with an offset, as stored. */
export type InstantText = string;
/** A JSON document: text, or a value the data client already parsed. */
export type JsonField = unknown;
/** A vocabulary value; unknown values from the backend are kept as text. */
type Vocab<T extends string> = T | (string & {});
type Opt<T> = T | null | undefined;

export interface Tenant {
  id: string;
  name: string;
  timezone?: Opt<string>;
  businessHoursOpen?: Opt<string>;
  businessHoursClose?: Opt<string>;
  closureDays?: Opt<DateText[]>;
  holidayTogglesJson?: JsonField;
  statutePackId?: Opt<string>;
  statutePackVersion?: Opt<string>;
  custodyMode?: Opt<Vocab<CustodyMode>>;
  retentionDays?: Opt<Vocab<RetentionDays>>;
  legalHold?: Opt<boolean>;
  siblingReadRestricted?: Opt<boolean>;
  reviewEverythingDefault?: Opt<boolean>;
  requesterStatusPageEnabled?: Opt<boolean>;
  requireMfa?: Opt<boolean>;
  reminderApproachingDays?: Opt<number>;
  escalationChainJson?: JsonField;
  intakeFieldsJson?: JsonField;
  feeScheduleJson?: JsonField;
  letterheadJson?: JsonField;
  letterheadLogoJson?: JsonField;
  portalBrandingJson?: JsonField;
  supportedPreviewTypesJson?: JsonField;
  aiConfigJson?: JsonField;
  setupProgressJson?: JsonField;
  entraSsoJson?: JsonField;
  entraConnectionStatus?: Opt<string>;
  entraIdpProviderName?: Opt<string>;
  entraConnectionCheckedAt?: Opt<InstantText>;
  entraSecretExpiresAt?: Opt<InstantText>;
  byoBucket?: Opt<string>;
  byoBucketRegion?: Opt<string>;
  byoRoleArn?: Opt<string>;
  byoExternalId?: Opt<string>;
  byoTavrimoAccountId?: Opt<string>;
  byoConnectionStatus?: Opt<string>;
  byoConnectionCheckedAt?: Opt<InstantText>;
  customDomainStateJson?: JsonField;
  viewAsConsentJson?: JsonField;
}

export interface Membership {
  id: string;
  userId: string;
  email?: Opt<string>;
  displayName?: Opt<string>;
  roles?: Opt<Vocab<Role>[]>;
  deptScope?: Opt<string[]>;
  status?: Opt<Vocab<MembershipStatus>>;
  emailNotifications?: Opt<boolean>;
  desktopNotifications?: Opt<boolean>;
  morningDigest?: Opt<boolean>;
  quietHoursStart?: Opt<string>;
  quietHoursEnd?: Opt<string>;
  quietHoursTz?: Opt<string>;
}

export interface Department {
  id: string;
  tenantId?: Opt<string>;
  name: string;
  slug?: Opt<string>;
  intakeEmail?: Opt<string>;
}

export interface DeptRecord {
  id: string;
  tenantId?: Opt<string>;
  deptId: string;
  name: string;
  system?: Opt<string>;
  retention?: Opt<string>;
  keywords?: Opt<string[]>;
}

export interface CoverageRule {
  id: string;
  tenantId?: Opt<string>;
  userId: string;
  designeeUserId: string;
  fromDate: DateText;
  toDate: DateText;
}

export interface Device {
  id: string;
  label?: Opt<string>;
  registeredBy?: Opt<string>;
  installScope?: Opt<string>;
  distinctUsersSeen?: Opt<number>;
  lastSeen?: Opt<InstantText>;
  revoked?: Opt<boolean>;
  revokedAt?: Opt<InstantText>;
  revokedBy?: Opt<string>;
}

export interface Request {
  id: string;
  tenantId?: Opt<string>;
  displayId: string;
  status: Vocab<RequestStatus>;
  requesterName: string;
  requesterEmail?: Opt<string>;
  requesterType?: Opt<Vocab<RequesterType>>;
  requesterId?: Opt<string>;
  channel?: Opt<Vocab<Channel>>;
  sourceText?: Opt<string>;
  arrivalAt?: Opt<InstantText>;
  deemedReceiptDate?: Opt<DateText>;
  initialResponseDue?: Opt<DateText>;
  substantiveResponseDue?: Opt<DateText>;
  appealWindowEnds?: Opt<DateText>;
  clockStateJson?: JsonField;
  clockEventsJson?: JsonField;
  clockVersion?: Opt<number>;
  appealed?: Opt<boolean>;
  assignedRao?: Opt<string>;
  customFieldsJson?: JsonField;
  legalHold?: Opt<boolean>;
  closedAt?: Opt<InstantText>;
  campaignGroupId?: Opt<string>;
  campaignRole?: Opt<Vocab<CampaignRole>>;
}

export interface Requester {
  id: string;
  tenantId?: Opt<string>;
  email?: Opt<string>;
  displayName?: Opt<string>;
  requesterType?: Opt<Vocab<RequesterType>>;
  organization?: Opt<string>;
  phone?: Opt<string>;
  notes?: Opt<string>;
  requestCount?: Opt<number>;
  lastRequestAt?: Opt<InstantText>;
}

export interface WorkOrder {
  id: string;
  tenantId?: Opt<string>;
  requestId: string;
  deptId: string;
  sequence?: Opt<number>;
  status: Vocab<WorkOrderStatus>;
  internalDue?: Opt<DateText>;
  returnSpecInstructions?: Opt<string>;
  returnSpecJson?: JsonField;
  noResponsiveRecords?: Opt<boolean>;
  whereSearchedAttestation?: Opt<string>;
  recordsProvidedAttestation?: Opt<string>;
  bounceReason?: Opt<string>;
  updatedAt?: Opt<InstantText>;
}

export interface FileNode {
  id: string;
  requestId: string;
  workOrderId?: Opt<string>;
  name: string;
  contentType?: Opt<string>;
  size?: Opt<number>;
  contentHash?: Opt<string>;
  uploadedBy?: Opt<string>;
  createdAt?: Opt<InstantText>;
  channel?: Opt<string>;
  state?: Opt<Vocab<FileState>>;
  exemptions?: Opt<string[]>;
  decidedBy?: Opt<string>;
  decidedAt?: Opt<InstantText>;
  pairedRedactedId?: Opt<string>;
  pairedOriginalId?: Opt<string>;
  parentFileId?: Opt<string>;
  containerState?: Opt<string>;
  containerError?: Opt<string>;
  containerChildCount?: Opt<number>;
  containerItemKind?: Opt<'message' | 'attachment' | (string & {})>;
  threadMetaJson?: JsonField;
  piiReview?: Opt<boolean>;
  legalReview?: Opt<boolean>;
  containsExempt?: Opt<boolean>;
  scanState?: Opt<Vocab<ScanState>>;
  legalHold?: Opt<boolean>;
  purgedAt?: Opt<InstantText>;
  reopenedByAppealId?: Opt<string>;
}

/** An audit-trail entry, written by the backend. */
export interface Event {
  id: string;
  tenantId?: Opt<string>;
  type: string;
  occurredAt: InstantText;
  actor?: Opt<string>;
  requestId?: Opt<string>;
  workOrderId?: Opt<string>;
  fileNodeId?: Opt<string>;
  appealId?: Opt<string>;
  payloadJson?: JsonField;
}

/** A live notification pushed to signed-in desks. */
export interface DeskEvent {
  type: string;
  occurredAt: InstantText;
  actor?: Opt<string>;
  requestId?: Opt<string>;
  workOrderId?: Opt<string>;
  fileNodeId?: Opt<string>;
  appealId?: Opt<string>;
  deepLink?: Opt<string>;
  payloadJson?: JsonField;
}

export interface Appeal {
  id: string;
  tenantId?: Opt<string>;
  requestId: string;
  receivedAt: DateText;
  contested?: Opt<Vocab<AppealContested>>;
  status?: Opt<Vocab<AppealStatus>>;
  appellant?: Opt<string>;
  basisText?: Opt<string>;
  determinationKind?: Opt<'affirmed' | 'reversed' | 'partial' | (string & {})>;
  determinationReason?: Opt<string>;
  determinedAt?: Opt<DateText>;
  coogAppealSentAt?: Opt<InstantText>;
  coogDeterminationSentAt?: Opt<InstantText>;
}

export interface Fee {
  id: string;
  tenantId?: Opt<string>;
  requestId: string;
  lineItemsJson?: JsonField;
  amountCents: number;
  status: Vocab<FeeStatus>;
  note?: Opt<string>;
  demandedAt?: Opt<DateText>;
  paidAt?: Opt<DateText>;
}

export interface ReleasePackage {
  id: string;
  requestId: string;
  status: Vocab<ReleaseStatus>;
  fileCount?: Opt<number>;
  deliveredTo?: Opt<string>;
  sentAt?: Opt<InstantText>;
  lastDownloadedAt?: Opt<InstantText>;
  expiresAt?: Opt<InstantText>;
  revokedAt?: Opt<InstantText>;
  downloadCount?: Opt<number>;
  publishedToLibrary?: Opt<boolean>;
}

export interface Letter {
  id: string;
  requestId: string;
  kind: Vocab<LetterKind>;
  subject?: Opt<string>;
  body?: Opt<string>;
  channel?: Opt<string>;
  recipientName?: Opt<string>;
  sentAt?: Opt<InstantText>;
}

export interface CannedResponse {
  id: string;
  tenantId?: Opt<string>;
  title: string;
  body: string;
  category?: Opt<string>;
  active?: Opt<boolean>;
  order?: Opt<number>;
  sourceDefaultKey?: Opt<string>;
}

/** An agency-authored exemption. */
export interface Exemption {
  id: string;
  label: string;
  citation: string;
  notes?: Opt<string>;
  letterParagraph?: Opt<string>;
  active?: Opt<boolean>;
}

export interface Suggestion {
  id: string;
  requestId?: Opt<string>;
  kind: Vocab<SuggestionKind>;
  state: Vocab<'open' | 'accepted' | 'dismissed'>;
  targetKind?: Opt<string>;
  targetId?: Opt<string>;
  contentJson?: JsonField;
  provenanceJson?: JsonField;
}

export interface MagicLinkSession {
  id: string;
  appealId: string;
  email?: Opt<string>;
  status: Vocab<'issued' | 'bound'>;
}

export interface Announcement {
  id: string;
  severity: Vocab<AnnouncementSeverity>;
  title: string;
  message: string;
  expiresAt?: Opt<InstantText>;
  createdAt?: Opt<InstantText>;
}
