/* Generated from backend/schema/schema.graphql by `npm run codegen`; do not edit. */

export type Maybe<T> = T | null;
export type InputMaybe<T> = Maybe<T>;
/** All built-in and custom scalars, mapped to their actual values */
export type Scalars = {
  ID: { input: string; output: string; }
  String: { input: string; output: string; }
  Boolean: { input: boolean; output: boolean; }
  Int: { input: number; output: number; }
  Float: { input: number; output: number; }
  AWSDate: { input: string; output: string; }
  AWSDateTime: { input: string; output: string; }
  AWSEmail: { input: string; output: string; }
  AWSIPAddress: { input: string; output: string; }
  AWSJSON: { input: string; output: unknown; }
  AWSPhone: { input: string; output: string; }
  AWSTime: { input: string; output: string; }
  AWSTimestamp: { input: number; output: number; }
  AWSURL: { input: string; output: string; }
};

export type Announcement = {
  createdAt?: Maybe<Scalars['AWSDateTime']['output']>;
  expiresAt?: Maybe<Scalars['AWSDateTime']['output']>;
  id: Scalars['ID']['output'];
  message?: Maybe<Scalars['String']['output']>;
  severity?: Maybe<Scalars['String']['output']>;
  title?: Maybe<Scalars['String']['output']>;
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type Appeal = {
  appellant?: Maybe<Scalars['String']['output']>;
  basisText?: Maybe<Scalars['String']['output']>;
  contested?: Maybe<Scalars['String']['output']>;
  coogAppealSentAt?: Maybe<Scalars['AWSDateTime']['output']>;
  coogDeterminationSentAt?: Maybe<Scalars['AWSDateTime']['output']>;
  createdAt: Scalars['AWSDateTime']['output'];
  determinationKind?: Maybe<Scalars['String']['output']>;
  determinationReason?: Maybe<Scalars['String']['output']>;
  determinedAt?: Maybe<Scalars['AWSDate']['output']>;
  id: Scalars['ID']['output'];
  receivedAt?: Maybe<Scalars['AWSDate']['output']>;
  requestId: Scalars['ID']['output'];
  status?: Maybe<Scalars['String']['output']>;
  tenantId: Scalars['ID']['output'];
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type CannedResponse = {
  active?: Maybe<Scalars['Boolean']['output']>;
  body?: Maybe<Scalars['String']['output']>;
  category?: Maybe<Scalars['String']['output']>;
  createdAt: Scalars['AWSDateTime']['output'];
  id: Scalars['ID']['output'];
  order?: Maybe<Scalars['Int']['output']>;
  sourceDefaultKey?: Maybe<Scalars['String']['output']>;
  tenantId: Scalars['ID']['output'];
  title: Scalars['String']['output'];
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type CoverageRule = {
  createdAt: Scalars['AWSDateTime']['output'];
  designeeUserId: Scalars['String']['output'];
  fromDate?: Maybe<Scalars['AWSDate']['output']>;
  id: Scalars['ID']['output'];
  tenantId: Scalars['ID']['output'];
  toDate?: Maybe<Scalars['AWSDate']['output']>;
  updatedAt: Scalars['AWSDateTime']['output'];
  userId: Scalars['String']['output'];
};

export type CreateAnnouncementInput = {
  createdAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  expiresAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  message?: InputMaybe<Scalars['String']['input']>;
  severity?: InputMaybe<Scalars['String']['input']>;
  title?: InputMaybe<Scalars['String']['input']>;
};

export type CreateAppealInput = {
  appellant?: InputMaybe<Scalars['String']['input']>;
  basisText?: InputMaybe<Scalars['String']['input']>;
  contested?: InputMaybe<Scalars['String']['input']>;
  coogAppealSentAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  coogDeterminationSentAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  determinationKind?: InputMaybe<Scalars['String']['input']>;
  determinationReason?: InputMaybe<Scalars['String']['input']>;
  determinedAt?: InputMaybe<Scalars['AWSDate']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  receivedAt?: InputMaybe<Scalars['AWSDate']['input']>;
  requestId: Scalars['ID']['input'];
  status?: InputMaybe<Scalars['String']['input']>;
  tenantId: Scalars['ID']['input'];
};

export type CreateCannedResponseInput = {
  active?: InputMaybe<Scalars['Boolean']['input']>;
  body?: InputMaybe<Scalars['String']['input']>;
  category?: InputMaybe<Scalars['String']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  order?: InputMaybe<Scalars['Int']['input']>;
  sourceDefaultKey?: InputMaybe<Scalars['String']['input']>;
  tenantId: Scalars['ID']['input'];
  title: Scalars['String']['input'];
};

export type CreateCoverageRuleInput = {
  designeeUserId: Scalars['String']['input'];
  fromDate?: InputMaybe<Scalars['AWSDate']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  tenantId: Scalars['ID']['input'];
  toDate?: InputMaybe<Scalars['AWSDate']['input']>;
  userId: Scalars['String']['input'];
};

export type CreateDepartmentInput = {
  id?: InputMaybe<Scalars['ID']['input']>;
  intakeEmail?: InputMaybe<Scalars['String']['input']>;
  name: Scalars['String']['input'];
  slug?: InputMaybe<Scalars['String']['input']>;
  tenantId: Scalars['ID']['input'];
};

export type CreateDeptRecordInput = {
  deptId: Scalars['ID']['input'];
  id?: InputMaybe<Scalars['ID']['input']>;
  keywords?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  name: Scalars['String']['input'];
  retention?: InputMaybe<Scalars['String']['input']>;
  system?: InputMaybe<Scalars['String']['input']>;
  tenantId: Scalars['ID']['input'];
};

export type CreateDeskEventInput = {
  actor?: InputMaybe<Scalars['String']['input']>;
  appealId?: InputMaybe<Scalars['ID']['input']>;
  deepLink?: InputMaybe<Scalars['String']['input']>;
  fileNodeId?: InputMaybe<Scalars['ID']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  occurredAt: Scalars['AWSDateTime']['input'];
  payloadJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  tenantId: Scalars['ID']['input'];
  type: Scalars['String']['input'];
  workOrderId?: InputMaybe<Scalars['ID']['input']>;
};

export type CreateDeviceInput = {
  distinctUsersSeen?: InputMaybe<Scalars['Int']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  installScope?: InputMaybe<Scalars['String']['input']>;
  label?: InputMaybe<Scalars['String']['input']>;
  lastSeen?: InputMaybe<Scalars['AWSDateTime']['input']>;
  registeredBy?: InputMaybe<Scalars['String']['input']>;
  revoked?: InputMaybe<Scalars['Boolean']['input']>;
  revokedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  revokedBy?: InputMaybe<Scalars['String']['input']>;
};

export type CreateEventInput = {
  actor?: InputMaybe<Scalars['String']['input']>;
  appealId?: InputMaybe<Scalars['ID']['input']>;
  fileNodeId?: InputMaybe<Scalars['ID']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  occurredAt: Scalars['AWSDateTime']['input'];
  payloadJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  tenantId: Scalars['ID']['input'];
  type: Scalars['String']['input'];
  workOrderId?: InputMaybe<Scalars['ID']['input']>;
};

export type CreateExemptionInput = {
  active?: InputMaybe<Scalars['Boolean']['input']>;
  citation?: InputMaybe<Scalars['String']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  label: Scalars['String']['input'];
  letterParagraph?: InputMaybe<Scalars['String']['input']>;
  notes?: InputMaybe<Scalars['String']['input']>;
};

export type CreateFeeInput = {
  amountCents?: InputMaybe<Scalars['Int']['input']>;
  demandedAt?: InputMaybe<Scalars['AWSDate']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  lineItemsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  note?: InputMaybe<Scalars['String']['input']>;
  paidAt?: InputMaybe<Scalars['AWSDate']['input']>;
  requestId: Scalars['ID']['input'];
  status?: InputMaybe<Scalars['String']['input']>;
  tenantId: Scalars['ID']['input'];
};

export type CreateFileNodeInput = {
  channel?: InputMaybe<Scalars['String']['input']>;
  containerChildCount?: InputMaybe<Scalars['Int']['input']>;
  containerError?: InputMaybe<Scalars['String']['input']>;
  containerItemKind?: InputMaybe<Scalars['String']['input']>;
  containerState?: InputMaybe<Scalars['String']['input']>;
  containsExempt?: InputMaybe<Scalars['Boolean']['input']>;
  contentHash?: InputMaybe<Scalars['String']['input']>;
  contentType?: InputMaybe<Scalars['String']['input']>;
  createdAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  decidedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  decidedBy?: InputMaybe<Scalars['String']['input']>;
  exemptions?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  externalRefJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  legalHold?: InputMaybe<Scalars['Boolean']['input']>;
  legalReview?: InputMaybe<Scalars['Boolean']['input']>;
  name: Scalars['String']['input'];
  pairedOriginalId?: InputMaybe<Scalars['ID']['input']>;
  pairedRedactedId?: InputMaybe<Scalars['ID']['input']>;
  parentFileId?: InputMaybe<Scalars['ID']['input']>;
  piiReview?: InputMaybe<Scalars['Boolean']['input']>;
  purgedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  reopenedByAppealId?: InputMaybe<Scalars['ID']['input']>;
  requestId: Scalars['ID']['input'];
  scanState?: InputMaybe<Scalars['String']['input']>;
  size?: InputMaybe<Scalars['Int']['input']>;
  state?: InputMaybe<Scalars['String']['input']>;
  threadMetaJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  uploadedBy?: InputMaybe<Scalars['String']['input']>;
  workOrderId?: InputMaybe<Scalars['ID']['input']>;
};

export type CreateLetterInput = {
  body?: InputMaybe<Scalars['String']['input']>;
  channel?: InputMaybe<Scalars['String']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  kind?: InputMaybe<Scalars['String']['input']>;
  recipientName?: InputMaybe<Scalars['String']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  sentAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  subject?: InputMaybe<Scalars['String']['input']>;
};

export type CreateMagicLinkSessionInput = {
  appealId?: InputMaybe<Scalars['ID']['input']>;
  email?: InputMaybe<Scalars['String']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  status?: InputMaybe<Scalars['String']['input']>;
};

export type CreateMembershipInput = {
  deptScope?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  desktopNotifications?: InputMaybe<Scalars['Boolean']['input']>;
  displayName?: InputMaybe<Scalars['String']['input']>;
  email?: InputMaybe<Scalars['String']['input']>;
  emailNotifications?: InputMaybe<Scalars['Boolean']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  morningDigest?: InputMaybe<Scalars['Boolean']['input']>;
  quietHoursEnd?: InputMaybe<Scalars['String']['input']>;
  quietHoursStart?: InputMaybe<Scalars['String']['input']>;
  quietHoursTz?: InputMaybe<Scalars['String']['input']>;
  roles?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  status?: InputMaybe<Scalars['String']['input']>;
  tenantId: Scalars['ID']['input'];
  userId: Scalars['String']['input'];
};

export type CreateReleasePackageInput = {
  deliveredTo?: InputMaybe<Scalars['String']['input']>;
  downloadCount?: InputMaybe<Scalars['Int']['input']>;
  expiresAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  fileCount?: InputMaybe<Scalars['Int']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  lastDownloadedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  publishedToLibrary?: InputMaybe<Scalars['Boolean']['input']>;
  requestId: Scalars['ID']['input'];
  revokedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  sentAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  status?: InputMaybe<Scalars['String']['input']>;
};

export type CreateRequestInput = {
  appealWindowEnds?: InputMaybe<Scalars['AWSDate']['input']>;
  appealed?: InputMaybe<Scalars['Boolean']['input']>;
  arrivalAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  assignedRao?: InputMaybe<Scalars['String']['input']>;
  campaignGroupId?: InputMaybe<Scalars['String']['input']>;
  campaignRole?: InputMaybe<Scalars['String']['input']>;
  channel?: InputMaybe<Scalars['String']['input']>;
  clockEventsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  clockStateJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  clockVersion?: InputMaybe<Scalars['Int']['input']>;
  closedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  customFieldsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  deemedReceiptDate?: InputMaybe<Scalars['AWSDate']['input']>;
  displayId?: InputMaybe<Scalars['String']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  initialResponseDue?: InputMaybe<Scalars['AWSDate']['input']>;
  legalHold?: InputMaybe<Scalars['Boolean']['input']>;
  requesterEmail?: InputMaybe<Scalars['String']['input']>;
  requesterId?: InputMaybe<Scalars['ID']['input']>;
  requesterName: Scalars['String']['input'];
  requesterType?: InputMaybe<Scalars['String']['input']>;
  sourceText?: InputMaybe<Scalars['String']['input']>;
  status?: InputMaybe<Scalars['String']['input']>;
  substantiveResponseDue?: InputMaybe<Scalars['AWSDate']['input']>;
  tenantId: Scalars['ID']['input'];
};

export type CreateRequesterInput = {
  displayName?: InputMaybe<Scalars['String']['input']>;
  email?: InputMaybe<Scalars['String']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  lastRequestAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  notes?: InputMaybe<Scalars['String']['input']>;
  organization?: InputMaybe<Scalars['String']['input']>;
  phone?: InputMaybe<Scalars['String']['input']>;
  requestCount?: InputMaybe<Scalars['Int']['input']>;
  requesterType?: InputMaybe<Scalars['String']['input']>;
  tenantId: Scalars['ID']['input'];
};

export type CreateSuggestionInput = {
  contentJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  kind: Scalars['String']['input'];
  provenanceJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  state?: InputMaybe<Scalars['String']['input']>;
  targetId?: InputMaybe<Scalars['ID']['input']>;
  targetKind?: InputMaybe<Scalars['String']['input']>;
};

export type CreateTenantInput = {
  aiConfigJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  businessHoursClose?: InputMaybe<Scalars['String']['input']>;
  businessHoursOpen?: InputMaybe<Scalars['String']['input']>;
  byoBucket?: InputMaybe<Scalars['String']['input']>;
  byoBucketRegion?: InputMaybe<Scalars['String']['input']>;
  byoConnectionCheckedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  byoConnectionStatus?: InputMaybe<Scalars['String']['input']>;
  byoExternalId?: InputMaybe<Scalars['String']['input']>;
  byoRoleArn?: InputMaybe<Scalars['String']['input']>;
  byoTavrimoAccountId?: InputMaybe<Scalars['String']['input']>;
  closureDays?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  custodyMode?: InputMaybe<Scalars['String']['input']>;
  customDomainStateJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  entraConnectionCheckedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  entraConnectionStatus?: InputMaybe<Scalars['String']['input']>;
  entraIdpProviderName?: InputMaybe<Scalars['String']['input']>;
  entraSecretExpiresAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  entraSsoJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  escalationChainJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  feeScheduleJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  holidayTogglesJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  id?: InputMaybe<Scalars['ID']['input']>;
  intakeFieldsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  legalHold?: InputMaybe<Scalars['Boolean']['input']>;
  letterheadJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  letterheadLogoJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  name: Scalars['String']['input'];
  portalBrandingJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  reminderApproachingDays?: InputMaybe<Scalars['Int']['input']>;
  requesterStatusPageEnabled?: InputMaybe<Scalars['Boolean']['input']>;
  requireMfa?: InputMaybe<Scalars['Boolean']['input']>;
  retentionDays?: InputMaybe<Scalars['String']['input']>;
  reviewEverythingDefault?: InputMaybe<Scalars['Boolean']['input']>;
  setupProgressJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  siblingReadRestricted?: InputMaybe<Scalars['Boolean']['input']>;
  slug?: InputMaybe<Scalars['String']['input']>;
  stateCopyEmail?: InputMaybe<Scalars['String']['input']>;
  statutePackId?: InputMaybe<Scalars['String']['input']>;
  statutePackVersion?: InputMaybe<Scalars['String']['input']>;
  supportedPreviewTypesJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  timezone?: InputMaybe<Scalars['String']['input']>;
  viewAsConsentJson?: InputMaybe<Scalars['AWSJSON']['input']>;
};

export type CreateWorkOrderInput = {
  bounceReason?: InputMaybe<Scalars['String']['input']>;
  deptId: Scalars['ID']['input'];
  id?: InputMaybe<Scalars['ID']['input']>;
  internalDue?: InputMaybe<Scalars['AWSDate']['input']>;
  noResponsiveRecords?: InputMaybe<Scalars['Boolean']['input']>;
  recordsProvidedAttestation?: InputMaybe<Scalars['String']['input']>;
  requestId: Scalars['ID']['input'];
  returnSpecInstructions?: InputMaybe<Scalars['String']['input']>;
  returnSpecJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  sequence?: InputMaybe<Scalars['Int']['input']>;
  status?: InputMaybe<Scalars['String']['input']>;
  tenantId: Scalars['ID']['input'];
  updatedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  whereSearchedAttestation?: InputMaybe<Scalars['String']['input']>;
};

export type DeleteAnnouncementInput = {
  id: Scalars['ID']['input'];
};

export type DeleteAppealInput = {
  id: Scalars['ID']['input'];
};

export type DeleteCannedResponseInput = {
  id: Scalars['ID']['input'];
};

export type DeleteCoverageRuleInput = {
  id: Scalars['ID']['input'];
};

export type DeleteDepartmentInput = {
  id: Scalars['ID']['input'];
};

export type DeleteDeptRecordInput = {
  id: Scalars['ID']['input'];
};

export type DeleteDeskEventInput = {
  id: Scalars['ID']['input'];
};

export type DeleteDeviceInput = {
  id: Scalars['ID']['input'];
};

export type DeleteEventInput = {
  id: Scalars['ID']['input'];
};

export type DeleteExemptionInput = {
  id: Scalars['ID']['input'];
};

export type DeleteFeeInput = {
  id: Scalars['ID']['input'];
};

export type DeleteFileNodeInput = {
  id: Scalars['ID']['input'];
};

export type DeleteLetterInput = {
  id: Scalars['ID']['input'];
};

export type DeleteMagicLinkSessionInput = {
  id: Scalars['ID']['input'];
};

export type DeleteMembershipInput = {
  id: Scalars['ID']['input'];
};

export type DeleteReleasePackageInput = {
  id: Scalars['ID']['input'];
};

export type DeleteRequestInput = {
  id: Scalars['ID']['input'];
};

export type DeleteRequesterInput = {
  id: Scalars['ID']['input'];
};

export type DeleteSuggestionInput = {
  id: Scalars['ID']['input'];
};

export type DeleteTenantInput = {
  id: Scalars['ID']['input'];
};

export type DeleteWorkOrderInput = {
  id: Scalars['ID']['input'];
};

export type Department = {
  createdAt: Scalars['AWSDateTime']['output'];
  id: Scalars['ID']['output'];
  intakeEmail?: Maybe<Scalars['String']['output']>;
  name: Scalars['String']['output'];
  slug?: Maybe<Scalars['String']['output']>;
  tenantId: Scalars['ID']['output'];
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type DeptRecord = {
  createdAt: Scalars['AWSDateTime']['output'];
  deptId: Scalars['ID']['output'];
  id: Scalars['ID']['output'];
  keywords?: Maybe<Array<Maybe<Scalars['String']['output']>>>;
  name: Scalars['String']['output'];
  retention?: Maybe<Scalars['String']['output']>;
  system?: Maybe<Scalars['String']['output']>;
  tenantId: Scalars['ID']['output'];
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type DeskEvent = {
  actor?: Maybe<Scalars['String']['output']>;
  appealId?: Maybe<Scalars['ID']['output']>;
  createdAt: Scalars['AWSDateTime']['output'];
  deepLink?: Maybe<Scalars['String']['output']>;
  fileNodeId?: Maybe<Scalars['ID']['output']>;
  id: Scalars['ID']['output'];
  occurredAt: Scalars['AWSDateTime']['output'];
  payloadJson?: Maybe<Scalars['AWSJSON']['output']>;
  requestId?: Maybe<Scalars['ID']['output']>;
  tenantId: Scalars['ID']['output'];
  type: Scalars['String']['output'];
  updatedAt: Scalars['AWSDateTime']['output'];
  workOrderId?: Maybe<Scalars['ID']['output']>;
};

export type Device = {
  createdAt: Scalars['AWSDateTime']['output'];
  distinctUsersSeen?: Maybe<Scalars['Int']['output']>;
  id: Scalars['ID']['output'];
  installScope?: Maybe<Scalars['String']['output']>;
  label?: Maybe<Scalars['String']['output']>;
  lastSeen?: Maybe<Scalars['AWSDateTime']['output']>;
  registeredBy?: Maybe<Scalars['String']['output']>;
  revoked?: Maybe<Scalars['Boolean']['output']>;
  revokedAt?: Maybe<Scalars['AWSDateTime']['output']>;
  revokedBy?: Maybe<Scalars['String']['output']>;
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type Event = {
  actor?: Maybe<Scalars['String']['output']>;
  appealId?: Maybe<Scalars['ID']['output']>;
  createdAt: Scalars['AWSDateTime']['output'];
  fileNodeId?: Maybe<Scalars['ID']['output']>;
  id: Scalars['ID']['output'];
  occurredAt: Scalars['AWSDateTime']['output'];
  payloadJson?: Maybe<Scalars['AWSJSON']['output']>;
  requestId?: Maybe<Scalars['ID']['output']>;
  tenantId: Scalars['ID']['output'];
  type: Scalars['String']['output'];
  updatedAt: Scalars['AWSDateTime']['output'];
  workOrderId?: Maybe<Scalars['ID']['output']>;
};

export type Exemption = {
  active?: Maybe<Scalars['Boolean']['output']>;
  citation?: Maybe<Scalars['String']['output']>;
  createdAt: Scalars['AWSDateTime']['output'];
  id: Scalars['ID']['output'];
  label: Scalars['String']['output'];
  letterParagraph?: Maybe<Scalars['String']['output']>;
  notes?: Maybe<Scalars['String']['output']>;
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type Fee = {
  amountCents?: Maybe<Scalars['Int']['output']>;
  createdAt: Scalars['AWSDateTime']['output'];
  demandedAt?: Maybe<Scalars['AWSDate']['output']>;
  id: Scalars['ID']['output'];
  lineItemsJson?: Maybe<Scalars['AWSJSON']['output']>;
  note?: Maybe<Scalars['String']['output']>;
  paidAt?: Maybe<Scalars['AWSDate']['output']>;
  requestId: Scalars['ID']['output'];
  status?: Maybe<Scalars['String']['output']>;
  tenantId: Scalars['ID']['output'];
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type FileNode = {
  channel?: Maybe<Scalars['String']['output']>;
  containerChildCount?: Maybe<Scalars['Int']['output']>;
  containerError?: Maybe<Scalars['String']['output']>;
  containerItemKind?: Maybe<Scalars['String']['output']>;
  containerState?: Maybe<Scalars['String']['output']>;
  containsExempt?: Maybe<Scalars['Boolean']['output']>;
  contentHash?: Maybe<Scalars['String']['output']>;
  contentType?: Maybe<Scalars['String']['output']>;
  createdAt?: Maybe<Scalars['AWSDateTime']['output']>;
  decidedAt?: Maybe<Scalars['AWSDateTime']['output']>;
  decidedBy?: Maybe<Scalars['String']['output']>;
  exemptions?: Maybe<Array<Maybe<Scalars['String']['output']>>>;
  externalRefJson?: Maybe<Scalars['AWSJSON']['output']>;
  id: Scalars['ID']['output'];
  legalHold?: Maybe<Scalars['Boolean']['output']>;
  legalReview?: Maybe<Scalars['Boolean']['output']>;
  name: Scalars['String']['output'];
  pairedOriginalId?: Maybe<Scalars['ID']['output']>;
  pairedRedactedId?: Maybe<Scalars['ID']['output']>;
  parentFileId?: Maybe<Scalars['ID']['output']>;
  piiReview?: Maybe<Scalars['Boolean']['output']>;
  purgedAt?: Maybe<Scalars['AWSDateTime']['output']>;
  reopenedByAppealId?: Maybe<Scalars['ID']['output']>;
  requestId: Scalars['ID']['output'];
  scanState?: Maybe<Scalars['String']['output']>;
  size?: Maybe<Scalars['Int']['output']>;
  state?: Maybe<Scalars['String']['output']>;
  threadMetaJson?: Maybe<Scalars['AWSJSON']['output']>;
  updatedAt: Scalars['AWSDateTime']['output'];
  uploadedBy?: Maybe<Scalars['String']['output']>;
  workOrderId?: Maybe<Scalars['ID']['output']>;
};

export type Letter = {
  body?: Maybe<Scalars['String']['output']>;
  channel?: Maybe<Scalars['String']['output']>;
  createdAt: Scalars['AWSDateTime']['output'];
  id: Scalars['ID']['output'];
  kind?: Maybe<Scalars['String']['output']>;
  recipientName?: Maybe<Scalars['String']['output']>;
  requestId?: Maybe<Scalars['ID']['output']>;
  sentAt?: Maybe<Scalars['AWSDateTime']['output']>;
  subject?: Maybe<Scalars['String']['output']>;
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type MagicLinkSession = {
  appealId?: Maybe<Scalars['ID']['output']>;
  createdAt: Scalars['AWSDateTime']['output'];
  email?: Maybe<Scalars['String']['output']>;
  id: Scalars['ID']['output'];
  status?: Maybe<Scalars['String']['output']>;
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type Membership = {
  createdAt: Scalars['AWSDateTime']['output'];
  deptScope?: Maybe<Array<Maybe<Scalars['String']['output']>>>;
  desktopNotifications?: Maybe<Scalars['Boolean']['output']>;
  displayName?: Maybe<Scalars['String']['output']>;
  email?: Maybe<Scalars['String']['output']>;
  emailNotifications?: Maybe<Scalars['Boolean']['output']>;
  id: Scalars['ID']['output'];
  morningDigest?: Maybe<Scalars['Boolean']['output']>;
  quietHoursEnd?: Maybe<Scalars['String']['output']>;
  quietHoursStart?: Maybe<Scalars['String']['output']>;
  quietHoursTz?: Maybe<Scalars['String']['output']>;
  roles?: Maybe<Array<Maybe<Scalars['String']['output']>>>;
  status?: Maybe<Scalars['String']['output']>;
  tenantId: Scalars['ID']['output'];
  updatedAt: Scalars['AWSDateTime']['output'];
  userId: Scalars['String']['output'];
};

export type ModelAnnouncementConnection = {
  items: Array<Maybe<Announcement>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelAnnouncementFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelAnnouncementFilterInput>>>;
  createdAt?: InputMaybe<ModelStringInput>;
  expiresAt?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  message?: InputMaybe<ModelStringInput>;
  not?: InputMaybe<ModelAnnouncementFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelAnnouncementFilterInput>>>;
  severity?: InputMaybe<ModelStringInput>;
  title?: InputMaybe<ModelStringInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelAppealConnection = {
  items: Array<Maybe<Appeal>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelAppealFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelAppealFilterInput>>>;
  appellant?: InputMaybe<ModelStringInput>;
  basisText?: InputMaybe<ModelStringInput>;
  contested?: InputMaybe<ModelStringInput>;
  coogAppealSentAt?: InputMaybe<ModelStringInput>;
  coogDeterminationSentAt?: InputMaybe<ModelStringInput>;
  createdAt?: InputMaybe<ModelStringInput>;
  determinationKind?: InputMaybe<ModelStringInput>;
  determinationReason?: InputMaybe<ModelStringInput>;
  determinedAt?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  not?: InputMaybe<ModelAppealFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelAppealFilterInput>>>;
  receivedAt?: InputMaybe<ModelStringInput>;
  requestId?: InputMaybe<ModelIdInput>;
  status?: InputMaybe<ModelStringInput>;
  tenantId?: InputMaybe<ModelIdInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelBooleanInput = {
  attributeExists?: InputMaybe<Scalars['Boolean']['input']>;
  eq?: InputMaybe<Scalars['Boolean']['input']>;
  ne?: InputMaybe<Scalars['Boolean']['input']>;
};

export type ModelCannedResponseConnection = {
  items: Array<Maybe<CannedResponse>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelCannedResponseFilterInput = {
  active?: InputMaybe<ModelBooleanInput>;
  and?: InputMaybe<Array<InputMaybe<ModelCannedResponseFilterInput>>>;
  body?: InputMaybe<ModelStringInput>;
  category?: InputMaybe<ModelStringInput>;
  createdAt?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  not?: InputMaybe<ModelCannedResponseFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelCannedResponseFilterInput>>>;
  order?: InputMaybe<ModelIntInput>;
  sourceDefaultKey?: InputMaybe<ModelStringInput>;
  tenantId?: InputMaybe<ModelIdInput>;
  title?: InputMaybe<ModelStringInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelCoverageRuleConnection = {
  items: Array<Maybe<CoverageRule>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelCoverageRuleFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelCoverageRuleFilterInput>>>;
  createdAt?: InputMaybe<ModelStringInput>;
  designeeUserId?: InputMaybe<ModelStringInput>;
  fromDate?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  not?: InputMaybe<ModelCoverageRuleFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelCoverageRuleFilterInput>>>;
  tenantId?: InputMaybe<ModelIdInput>;
  toDate?: InputMaybe<ModelStringInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
  userId?: InputMaybe<ModelStringInput>;
};

export type ModelDepartmentConnection = {
  items: Array<Maybe<Department>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelDepartmentFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelDepartmentFilterInput>>>;
  createdAt?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  intakeEmail?: InputMaybe<ModelStringInput>;
  name?: InputMaybe<ModelStringInput>;
  not?: InputMaybe<ModelDepartmentFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelDepartmentFilterInput>>>;
  slug?: InputMaybe<ModelStringInput>;
  tenantId?: InputMaybe<ModelIdInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelDeptRecordConnection = {
  items: Array<Maybe<DeptRecord>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelDeptRecordFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelDeptRecordFilterInput>>>;
  createdAt?: InputMaybe<ModelStringInput>;
  deptId?: InputMaybe<ModelIdInput>;
  id?: InputMaybe<ModelIdInput>;
  keywords?: InputMaybe<ModelStringInput>;
  name?: InputMaybe<ModelStringInput>;
  not?: InputMaybe<ModelDeptRecordFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelDeptRecordFilterInput>>>;
  retention?: InputMaybe<ModelStringInput>;
  system?: InputMaybe<ModelStringInput>;
  tenantId?: InputMaybe<ModelIdInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelDeskEventConnection = {
  items: Array<Maybe<DeskEvent>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelDeskEventFilterInput = {
  actor?: InputMaybe<ModelStringInput>;
  and?: InputMaybe<Array<InputMaybe<ModelDeskEventFilterInput>>>;
  appealId?: InputMaybe<ModelIdInput>;
  createdAt?: InputMaybe<ModelStringInput>;
  deepLink?: InputMaybe<ModelStringInput>;
  fileNodeId?: InputMaybe<ModelIdInput>;
  id?: InputMaybe<ModelIdInput>;
  not?: InputMaybe<ModelDeskEventFilterInput>;
  occurredAt?: InputMaybe<ModelStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelDeskEventFilterInput>>>;
  payloadJson?: InputMaybe<ModelStringInput>;
  requestId?: InputMaybe<ModelIdInput>;
  tenantId?: InputMaybe<ModelIdInput>;
  type?: InputMaybe<ModelStringInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
  workOrderId?: InputMaybe<ModelIdInput>;
};

export type ModelDeviceConnection = {
  items: Array<Maybe<Device>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelDeviceFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelDeviceFilterInput>>>;
  createdAt?: InputMaybe<ModelStringInput>;
  distinctUsersSeen?: InputMaybe<ModelIntInput>;
  id?: InputMaybe<ModelIdInput>;
  installScope?: InputMaybe<ModelStringInput>;
  label?: InputMaybe<ModelStringInput>;
  lastSeen?: InputMaybe<ModelStringInput>;
  not?: InputMaybe<ModelDeviceFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelDeviceFilterInput>>>;
  registeredBy?: InputMaybe<ModelStringInput>;
  revoked?: InputMaybe<ModelBooleanInput>;
  revokedAt?: InputMaybe<ModelStringInput>;
  revokedBy?: InputMaybe<ModelStringInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelEventConnection = {
  items: Array<Maybe<Event>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelEventFilterInput = {
  actor?: InputMaybe<ModelStringInput>;
  and?: InputMaybe<Array<InputMaybe<ModelEventFilterInput>>>;
  appealId?: InputMaybe<ModelIdInput>;
  createdAt?: InputMaybe<ModelStringInput>;
  fileNodeId?: InputMaybe<ModelIdInput>;
  id?: InputMaybe<ModelIdInput>;
  not?: InputMaybe<ModelEventFilterInput>;
  occurredAt?: InputMaybe<ModelStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelEventFilterInput>>>;
  payloadJson?: InputMaybe<ModelStringInput>;
  requestId?: InputMaybe<ModelIdInput>;
  tenantId?: InputMaybe<ModelIdInput>;
  type?: InputMaybe<ModelStringInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
  workOrderId?: InputMaybe<ModelIdInput>;
};

export type ModelExemptionConnection = {
  items: Array<Maybe<Exemption>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelExemptionFilterInput = {
  active?: InputMaybe<ModelBooleanInput>;
  and?: InputMaybe<Array<InputMaybe<ModelExemptionFilterInput>>>;
  citation?: InputMaybe<ModelStringInput>;
  createdAt?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  label?: InputMaybe<ModelStringInput>;
  letterParagraph?: InputMaybe<ModelStringInput>;
  not?: InputMaybe<ModelExemptionFilterInput>;
  notes?: InputMaybe<ModelStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelExemptionFilterInput>>>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelFeeConnection = {
  items: Array<Maybe<Fee>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelFeeFilterInput = {
  amountCents?: InputMaybe<ModelIntInput>;
  and?: InputMaybe<Array<InputMaybe<ModelFeeFilterInput>>>;
  createdAt?: InputMaybe<ModelStringInput>;
  demandedAt?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  lineItemsJson?: InputMaybe<ModelStringInput>;
  not?: InputMaybe<ModelFeeFilterInput>;
  note?: InputMaybe<ModelStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelFeeFilterInput>>>;
  paidAt?: InputMaybe<ModelStringInput>;
  requestId?: InputMaybe<ModelIdInput>;
  status?: InputMaybe<ModelStringInput>;
  tenantId?: InputMaybe<ModelIdInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelFileNodeConnection = {
  items: Array<Maybe<FileNode>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelFileNodeFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelFileNodeFilterInput>>>;
  channel?: InputMaybe<ModelStringInput>;
  containerChildCount?: InputMaybe<ModelIntInput>;
  containerError?: InputMaybe<ModelStringInput>;
  containerItemKind?: InputMaybe<ModelStringInput>;
  containerState?: InputMaybe<ModelStringInput>;
  containsExempt?: InputMaybe<ModelBooleanInput>;
  contentHash?: InputMaybe<ModelStringInput>;
  contentType?: InputMaybe<ModelStringInput>;
  createdAt?: InputMaybe<ModelStringInput>;
  decidedAt?: InputMaybe<ModelStringInput>;
  decidedBy?: InputMaybe<ModelStringInput>;
  exemptions?: InputMaybe<ModelStringInput>;
  externalRefJson?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  legalHold?: InputMaybe<ModelBooleanInput>;
  legalReview?: InputMaybe<ModelBooleanInput>;
  name?: InputMaybe<ModelStringInput>;
  not?: InputMaybe<ModelFileNodeFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelFileNodeFilterInput>>>;
  pairedOriginalId?: InputMaybe<ModelIdInput>;
  pairedRedactedId?: InputMaybe<ModelIdInput>;
  parentFileId?: InputMaybe<ModelIdInput>;
  piiReview?: InputMaybe<ModelBooleanInput>;
  purgedAt?: InputMaybe<ModelStringInput>;
  reopenedByAppealId?: InputMaybe<ModelIdInput>;
  requestId?: InputMaybe<ModelIdInput>;
  scanState?: InputMaybe<ModelStringInput>;
  size?: InputMaybe<ModelIntInput>;
  state?: InputMaybe<ModelStringInput>;
  threadMetaJson?: InputMaybe<ModelStringInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
  uploadedBy?: InputMaybe<ModelStringInput>;
  workOrderId?: InputMaybe<ModelIdInput>;
};

export type ModelFloatInput = {
  attributeExists?: InputMaybe<Scalars['Boolean']['input']>;
  between?: InputMaybe<Array<InputMaybe<Scalars['Float']['input']>>>;
  eq?: InputMaybe<Scalars['Float']['input']>;
  ge?: InputMaybe<Scalars['Float']['input']>;
  gt?: InputMaybe<Scalars['Float']['input']>;
  le?: InputMaybe<Scalars['Float']['input']>;
  lt?: InputMaybe<Scalars['Float']['input']>;
  ne?: InputMaybe<Scalars['Float']['input']>;
};

export type ModelIdInput = {
  attributeExists?: InputMaybe<Scalars['Boolean']['input']>;
  beginsWith?: InputMaybe<Scalars['ID']['input']>;
  between?: InputMaybe<Array<InputMaybe<Scalars['ID']['input']>>>;
  contains?: InputMaybe<Scalars['ID']['input']>;
  eq?: InputMaybe<Scalars['ID']['input']>;
  ge?: InputMaybe<Scalars['ID']['input']>;
  gt?: InputMaybe<Scalars['ID']['input']>;
  le?: InputMaybe<Scalars['ID']['input']>;
  lt?: InputMaybe<Scalars['ID']['input']>;
  ne?: InputMaybe<Scalars['ID']['input']>;
  notContains?: InputMaybe<Scalars['ID']['input']>;
};

export type ModelIntInput = {
  attributeExists?: InputMaybe<Scalars['Boolean']['input']>;
  between?: InputMaybe<Array<InputMaybe<Scalars['Int']['input']>>>;
  eq?: InputMaybe<Scalars['Int']['input']>;
  ge?: InputMaybe<Scalars['Int']['input']>;
  gt?: InputMaybe<Scalars['Int']['input']>;
  le?: InputMaybe<Scalars['Int']['input']>;
  lt?: InputMaybe<Scalars['Int']['input']>;
  ne?: InputMaybe<Scalars['Int']['input']>;
};

export type ModelLetterConnection = {
  items: Array<Maybe<Letter>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelLetterFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelLetterFilterInput>>>;
  body?: InputMaybe<ModelStringInput>;
  channel?: InputMaybe<ModelStringInput>;
  createdAt?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  kind?: InputMaybe<ModelStringInput>;
  not?: InputMaybe<ModelLetterFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelLetterFilterInput>>>;
  recipientName?: InputMaybe<ModelStringInput>;
  requestId?: InputMaybe<ModelIdInput>;
  sentAt?: InputMaybe<ModelStringInput>;
  subject?: InputMaybe<ModelStringInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelMagicLinkSessionConnection = {
  items: Array<Maybe<MagicLinkSession>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelMagicLinkSessionFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelMagicLinkSessionFilterInput>>>;
  appealId?: InputMaybe<ModelIdInput>;
  createdAt?: InputMaybe<ModelStringInput>;
  email?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  not?: InputMaybe<ModelMagicLinkSessionFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelMagicLinkSessionFilterInput>>>;
  status?: InputMaybe<ModelStringInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelMembershipConnection = {
  items: Array<Maybe<Membership>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelMembershipFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelMembershipFilterInput>>>;
  createdAt?: InputMaybe<ModelStringInput>;
  deptScope?: InputMaybe<ModelStringInput>;
  desktopNotifications?: InputMaybe<ModelBooleanInput>;
  displayName?: InputMaybe<ModelStringInput>;
  email?: InputMaybe<ModelStringInput>;
  emailNotifications?: InputMaybe<ModelBooleanInput>;
  id?: InputMaybe<ModelIdInput>;
  morningDigest?: InputMaybe<ModelBooleanInput>;
  not?: InputMaybe<ModelMembershipFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelMembershipFilterInput>>>;
  quietHoursEnd?: InputMaybe<ModelStringInput>;
  quietHoursStart?: InputMaybe<ModelStringInput>;
  quietHoursTz?: InputMaybe<ModelStringInput>;
  roles?: InputMaybe<ModelStringInput>;
  status?: InputMaybe<ModelStringInput>;
  tenantId?: InputMaybe<ModelIdInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
  userId?: InputMaybe<ModelStringInput>;
};

export type ModelReleasePackageConnection = {
  items: Array<Maybe<ReleasePackage>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelReleasePackageFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelReleasePackageFilterInput>>>;
  createdAt?: InputMaybe<ModelStringInput>;
  deliveredTo?: InputMaybe<ModelStringInput>;
  downloadCount?: InputMaybe<ModelIntInput>;
  expiresAt?: InputMaybe<ModelStringInput>;
  fileCount?: InputMaybe<ModelIntInput>;
  id?: InputMaybe<ModelIdInput>;
  lastDownloadedAt?: InputMaybe<ModelStringInput>;
  not?: InputMaybe<ModelReleasePackageFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelReleasePackageFilterInput>>>;
  publishedToLibrary?: InputMaybe<ModelBooleanInput>;
  requestId?: InputMaybe<ModelIdInput>;
  revokedAt?: InputMaybe<ModelStringInput>;
  sentAt?: InputMaybe<ModelStringInput>;
  status?: InputMaybe<ModelStringInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelRequestConnection = {
  items: Array<Maybe<Request>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelRequestFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelRequestFilterInput>>>;
  appealWindowEnds?: InputMaybe<ModelStringInput>;
  appealed?: InputMaybe<ModelBooleanInput>;
  arrivalAt?: InputMaybe<ModelStringInput>;
  assignedRao?: InputMaybe<ModelStringInput>;
  campaignGroupId?: InputMaybe<ModelStringInput>;
  campaignRole?: InputMaybe<ModelStringInput>;
  channel?: InputMaybe<ModelStringInput>;
  clockEventsJson?: InputMaybe<ModelStringInput>;
  clockStateJson?: InputMaybe<ModelStringInput>;
  clockVersion?: InputMaybe<ModelIntInput>;
  closedAt?: InputMaybe<ModelStringInput>;
  createdAt?: InputMaybe<ModelStringInput>;
  customFieldsJson?: InputMaybe<ModelStringInput>;
  deemedReceiptDate?: InputMaybe<ModelStringInput>;
  displayId?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  initialResponseDue?: InputMaybe<ModelStringInput>;
  legalHold?: InputMaybe<ModelBooleanInput>;
  not?: InputMaybe<ModelRequestFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelRequestFilterInput>>>;
  requesterEmail?: InputMaybe<ModelStringInput>;
  requesterId?: InputMaybe<ModelIdInput>;
  requesterName?: InputMaybe<ModelStringInput>;
  requesterType?: InputMaybe<ModelStringInput>;
  sourceText?: InputMaybe<ModelStringInput>;
  status?: InputMaybe<ModelStringInput>;
  substantiveResponseDue?: InputMaybe<ModelStringInput>;
  tenantId?: InputMaybe<ModelIdInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelRequesterConnection = {
  items: Array<Maybe<Requester>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelRequesterFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelRequesterFilterInput>>>;
  createdAt?: InputMaybe<ModelStringInput>;
  displayName?: InputMaybe<ModelStringInput>;
  email?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  lastRequestAt?: InputMaybe<ModelStringInput>;
  not?: InputMaybe<ModelRequesterFilterInput>;
  notes?: InputMaybe<ModelStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelRequesterFilterInput>>>;
  organization?: InputMaybe<ModelStringInput>;
  phone?: InputMaybe<ModelStringInput>;
  requestCount?: InputMaybe<ModelIntInput>;
  requesterType?: InputMaybe<ModelStringInput>;
  tenantId?: InputMaybe<ModelIdInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelSortDirection =
  | 'ASC'
  | 'DESC';

export type ModelStringInput = {
  attributeExists?: InputMaybe<Scalars['Boolean']['input']>;
  beginsWith?: InputMaybe<Scalars['String']['input']>;
  between?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  contains?: InputMaybe<Scalars['String']['input']>;
  eq?: InputMaybe<Scalars['String']['input']>;
  ge?: InputMaybe<Scalars['String']['input']>;
  gt?: InputMaybe<Scalars['String']['input']>;
  le?: InputMaybe<Scalars['String']['input']>;
  lt?: InputMaybe<Scalars['String']['input']>;
  ne?: InputMaybe<Scalars['String']['input']>;
  notContains?: InputMaybe<Scalars['String']['input']>;
};

export type ModelStringKeyConditionInput = {
  beginsWith?: InputMaybe<Scalars['String']['input']>;
  between?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  eq?: InputMaybe<Scalars['String']['input']>;
  ge?: InputMaybe<Scalars['String']['input']>;
  gt?: InputMaybe<Scalars['String']['input']>;
  le?: InputMaybe<Scalars['String']['input']>;
  lt?: InputMaybe<Scalars['String']['input']>;
};

export type ModelSubscriptionAnnouncementFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionAnnouncementFilterInput>>>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  expiresAt?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  message?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionAnnouncementFilterInput>>>;
  severity?: InputMaybe<ModelSubscriptionStringInput>;
  title?: InputMaybe<ModelSubscriptionStringInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionAppealFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionAppealFilterInput>>>;
  appellant?: InputMaybe<ModelSubscriptionStringInput>;
  basisText?: InputMaybe<ModelSubscriptionStringInput>;
  contested?: InputMaybe<ModelSubscriptionStringInput>;
  coogAppealSentAt?: InputMaybe<ModelSubscriptionStringInput>;
  coogDeterminationSentAt?: InputMaybe<ModelSubscriptionStringInput>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  determinationKind?: InputMaybe<ModelSubscriptionStringInput>;
  determinationReason?: InputMaybe<ModelSubscriptionStringInput>;
  determinedAt?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionAppealFilterInput>>>;
  receivedAt?: InputMaybe<ModelSubscriptionStringInput>;
  requestId?: InputMaybe<ModelSubscriptionIdInput>;
  status?: InputMaybe<ModelSubscriptionStringInput>;
  tenantId?: InputMaybe<ModelSubscriptionIdInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionBooleanInput = {
  eq?: InputMaybe<Scalars['Boolean']['input']>;
  ne?: InputMaybe<Scalars['Boolean']['input']>;
};

export type ModelSubscriptionCannedResponseFilterInput = {
  active?: InputMaybe<ModelSubscriptionBooleanInput>;
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionCannedResponseFilterInput>>>;
  body?: InputMaybe<ModelSubscriptionStringInput>;
  category?: InputMaybe<ModelSubscriptionStringInput>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionCannedResponseFilterInput>>>;
  order?: InputMaybe<ModelSubscriptionIntInput>;
  sourceDefaultKey?: InputMaybe<ModelSubscriptionStringInput>;
  tenantId?: InputMaybe<ModelSubscriptionIdInput>;
  title?: InputMaybe<ModelSubscriptionStringInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionCoverageRuleFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionCoverageRuleFilterInput>>>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  designeeUserId?: InputMaybe<ModelSubscriptionStringInput>;
  fromDate?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionCoverageRuleFilterInput>>>;
  tenantId?: InputMaybe<ModelSubscriptionIdInput>;
  toDate?: InputMaybe<ModelSubscriptionStringInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
  userId?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionDepartmentFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionDepartmentFilterInput>>>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  intakeEmail?: InputMaybe<ModelSubscriptionStringInput>;
  name?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionDepartmentFilterInput>>>;
  slug?: InputMaybe<ModelSubscriptionStringInput>;
  tenantId?: InputMaybe<ModelSubscriptionIdInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionDeptRecordFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionDeptRecordFilterInput>>>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  deptId?: InputMaybe<ModelSubscriptionIdInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  keywords?: InputMaybe<ModelSubscriptionStringInput>;
  name?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionDeptRecordFilterInput>>>;
  retention?: InputMaybe<ModelSubscriptionStringInput>;
  system?: InputMaybe<ModelSubscriptionStringInput>;
  tenantId?: InputMaybe<ModelSubscriptionIdInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionDeskEventFilterInput = {
  actor?: InputMaybe<ModelSubscriptionStringInput>;
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionDeskEventFilterInput>>>;
  appealId?: InputMaybe<ModelSubscriptionIdInput>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  deepLink?: InputMaybe<ModelSubscriptionStringInput>;
  fileNodeId?: InputMaybe<ModelSubscriptionIdInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  occurredAt?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionDeskEventFilterInput>>>;
  payloadJson?: InputMaybe<ModelSubscriptionStringInput>;
  requestId?: InputMaybe<ModelSubscriptionIdInput>;
  tenantId?: InputMaybe<ModelSubscriptionIdInput>;
  type?: InputMaybe<ModelSubscriptionStringInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
  workOrderId?: InputMaybe<ModelSubscriptionIdInput>;
};

export type ModelSubscriptionDeviceFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionDeviceFilterInput>>>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  distinctUsersSeen?: InputMaybe<ModelSubscriptionIntInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  installScope?: InputMaybe<ModelSubscriptionStringInput>;
  label?: InputMaybe<ModelSubscriptionStringInput>;
  lastSeen?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionDeviceFilterInput>>>;
  registeredBy?: InputMaybe<ModelSubscriptionStringInput>;
  revoked?: InputMaybe<ModelSubscriptionBooleanInput>;
  revokedAt?: InputMaybe<ModelSubscriptionStringInput>;
  revokedBy?: InputMaybe<ModelSubscriptionStringInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionEventFilterInput = {
  actor?: InputMaybe<ModelSubscriptionStringInput>;
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionEventFilterInput>>>;
  appealId?: InputMaybe<ModelSubscriptionIdInput>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  fileNodeId?: InputMaybe<ModelSubscriptionIdInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  occurredAt?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionEventFilterInput>>>;
  payloadJson?: InputMaybe<ModelSubscriptionStringInput>;
  requestId?: InputMaybe<ModelSubscriptionIdInput>;
  tenantId?: InputMaybe<ModelSubscriptionIdInput>;
  type?: InputMaybe<ModelSubscriptionStringInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
  workOrderId?: InputMaybe<ModelSubscriptionIdInput>;
};

export type ModelSubscriptionExemptionFilterInput = {
  active?: InputMaybe<ModelSubscriptionBooleanInput>;
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionExemptionFilterInput>>>;
  citation?: InputMaybe<ModelSubscriptionStringInput>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  label?: InputMaybe<ModelSubscriptionStringInput>;
  letterParagraph?: InputMaybe<ModelSubscriptionStringInput>;
  notes?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionExemptionFilterInput>>>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionFeeFilterInput = {
  amountCents?: InputMaybe<ModelSubscriptionIntInput>;
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionFeeFilterInput>>>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  demandedAt?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  lineItemsJson?: InputMaybe<ModelSubscriptionStringInput>;
  note?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionFeeFilterInput>>>;
  paidAt?: InputMaybe<ModelSubscriptionStringInput>;
  requestId?: InputMaybe<ModelSubscriptionIdInput>;
  status?: InputMaybe<ModelSubscriptionStringInput>;
  tenantId?: InputMaybe<ModelSubscriptionIdInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionFileNodeFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionFileNodeFilterInput>>>;
  channel?: InputMaybe<ModelSubscriptionStringInput>;
  containerChildCount?: InputMaybe<ModelSubscriptionIntInput>;
  containerError?: InputMaybe<ModelSubscriptionStringInput>;
  containerItemKind?: InputMaybe<ModelSubscriptionStringInput>;
  containerState?: InputMaybe<ModelSubscriptionStringInput>;
  containsExempt?: InputMaybe<ModelSubscriptionBooleanInput>;
  contentHash?: InputMaybe<ModelSubscriptionStringInput>;
  contentType?: InputMaybe<ModelSubscriptionStringInput>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  decidedAt?: InputMaybe<ModelSubscriptionStringInput>;
  decidedBy?: InputMaybe<ModelSubscriptionStringInput>;
  exemptions?: InputMaybe<ModelSubscriptionStringInput>;
  externalRefJson?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  legalHold?: InputMaybe<ModelSubscriptionBooleanInput>;
  legalReview?: InputMaybe<ModelSubscriptionBooleanInput>;
  name?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionFileNodeFilterInput>>>;
  pairedOriginalId?: InputMaybe<ModelSubscriptionIdInput>;
  pairedRedactedId?: InputMaybe<ModelSubscriptionIdInput>;
  parentFileId?: InputMaybe<ModelSubscriptionIdInput>;
  piiReview?: InputMaybe<ModelSubscriptionBooleanInput>;
  purgedAt?: InputMaybe<ModelSubscriptionStringInput>;
  reopenedByAppealId?: InputMaybe<ModelSubscriptionIdInput>;
  requestId?: InputMaybe<ModelSubscriptionIdInput>;
  scanState?: InputMaybe<ModelSubscriptionStringInput>;
  size?: InputMaybe<ModelSubscriptionIntInput>;
  state?: InputMaybe<ModelSubscriptionStringInput>;
  threadMetaJson?: InputMaybe<ModelSubscriptionStringInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
  uploadedBy?: InputMaybe<ModelSubscriptionStringInput>;
  workOrderId?: InputMaybe<ModelSubscriptionIdInput>;
};

export type ModelSubscriptionFloatInput = {
  between?: InputMaybe<Array<InputMaybe<Scalars['Float']['input']>>>;
  eq?: InputMaybe<Scalars['Float']['input']>;
  ge?: InputMaybe<Scalars['Float']['input']>;
  gt?: InputMaybe<Scalars['Float']['input']>;
  in?: InputMaybe<Array<InputMaybe<Scalars['Float']['input']>>>;
  le?: InputMaybe<Scalars['Float']['input']>;
  lt?: InputMaybe<Scalars['Float']['input']>;
  ne?: InputMaybe<Scalars['Float']['input']>;
  notIn?: InputMaybe<Array<InputMaybe<Scalars['Float']['input']>>>;
};

export type ModelSubscriptionIdInput = {
  beginsWith?: InputMaybe<Scalars['ID']['input']>;
  between?: InputMaybe<Array<InputMaybe<Scalars['ID']['input']>>>;
  contains?: InputMaybe<Scalars['ID']['input']>;
  eq?: InputMaybe<Scalars['ID']['input']>;
  ge?: InputMaybe<Scalars['ID']['input']>;
  gt?: InputMaybe<Scalars['ID']['input']>;
  in?: InputMaybe<Array<InputMaybe<Scalars['ID']['input']>>>;
  le?: InputMaybe<Scalars['ID']['input']>;
  lt?: InputMaybe<Scalars['ID']['input']>;
  ne?: InputMaybe<Scalars['ID']['input']>;
  notContains?: InputMaybe<Scalars['ID']['input']>;
  notIn?: InputMaybe<Array<InputMaybe<Scalars['ID']['input']>>>;
};

export type ModelSubscriptionIntInput = {
  between?: InputMaybe<Array<InputMaybe<Scalars['Int']['input']>>>;
  eq?: InputMaybe<Scalars['Int']['input']>;
  ge?: InputMaybe<Scalars['Int']['input']>;
  gt?: InputMaybe<Scalars['Int']['input']>;
  in?: InputMaybe<Array<InputMaybe<Scalars['Int']['input']>>>;
  le?: InputMaybe<Scalars['Int']['input']>;
  lt?: InputMaybe<Scalars['Int']['input']>;
  ne?: InputMaybe<Scalars['Int']['input']>;
  notIn?: InputMaybe<Array<InputMaybe<Scalars['Int']['input']>>>;
};

export type ModelSubscriptionLetterFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionLetterFilterInput>>>;
  body?: InputMaybe<ModelSubscriptionStringInput>;
  channel?: InputMaybe<ModelSubscriptionStringInput>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  kind?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionLetterFilterInput>>>;
  recipientName?: InputMaybe<ModelSubscriptionStringInput>;
  requestId?: InputMaybe<ModelSubscriptionIdInput>;
  sentAt?: InputMaybe<ModelSubscriptionStringInput>;
  subject?: InputMaybe<ModelSubscriptionStringInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionMagicLinkSessionFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionMagicLinkSessionFilterInput>>>;
  appealId?: InputMaybe<ModelSubscriptionIdInput>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  email?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionMagicLinkSessionFilterInput>>>;
  status?: InputMaybe<ModelSubscriptionStringInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionMembershipFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionMembershipFilterInput>>>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  deptScope?: InputMaybe<ModelSubscriptionStringInput>;
  desktopNotifications?: InputMaybe<ModelSubscriptionBooleanInput>;
  displayName?: InputMaybe<ModelSubscriptionStringInput>;
  email?: InputMaybe<ModelSubscriptionStringInput>;
  emailNotifications?: InputMaybe<ModelSubscriptionBooleanInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  morningDigest?: InputMaybe<ModelSubscriptionBooleanInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionMembershipFilterInput>>>;
  quietHoursEnd?: InputMaybe<ModelSubscriptionStringInput>;
  quietHoursStart?: InputMaybe<ModelSubscriptionStringInput>;
  quietHoursTz?: InputMaybe<ModelSubscriptionStringInput>;
  roles?: InputMaybe<ModelSubscriptionStringInput>;
  status?: InputMaybe<ModelSubscriptionStringInput>;
  tenantId?: InputMaybe<ModelSubscriptionIdInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
  userId?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionReleasePackageFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionReleasePackageFilterInput>>>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  deliveredTo?: InputMaybe<ModelSubscriptionStringInput>;
  downloadCount?: InputMaybe<ModelSubscriptionIntInput>;
  expiresAt?: InputMaybe<ModelSubscriptionStringInput>;
  fileCount?: InputMaybe<ModelSubscriptionIntInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  lastDownloadedAt?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionReleasePackageFilterInput>>>;
  publishedToLibrary?: InputMaybe<ModelSubscriptionBooleanInput>;
  requestId?: InputMaybe<ModelSubscriptionIdInput>;
  revokedAt?: InputMaybe<ModelSubscriptionStringInput>;
  sentAt?: InputMaybe<ModelSubscriptionStringInput>;
  status?: InputMaybe<ModelSubscriptionStringInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionRequestFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionRequestFilterInput>>>;
  appealWindowEnds?: InputMaybe<ModelSubscriptionStringInput>;
  appealed?: InputMaybe<ModelSubscriptionBooleanInput>;
  arrivalAt?: InputMaybe<ModelSubscriptionStringInput>;
  assignedRao?: InputMaybe<ModelSubscriptionStringInput>;
  campaignGroupId?: InputMaybe<ModelSubscriptionStringInput>;
  campaignRole?: InputMaybe<ModelSubscriptionStringInput>;
  channel?: InputMaybe<ModelSubscriptionStringInput>;
  clockEventsJson?: InputMaybe<ModelSubscriptionStringInput>;
  clockStateJson?: InputMaybe<ModelSubscriptionStringInput>;
  clockVersion?: InputMaybe<ModelSubscriptionIntInput>;
  closedAt?: InputMaybe<ModelSubscriptionStringInput>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  customFieldsJson?: InputMaybe<ModelSubscriptionStringInput>;
  deemedReceiptDate?: InputMaybe<ModelSubscriptionStringInput>;
  displayId?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  initialResponseDue?: InputMaybe<ModelSubscriptionStringInput>;
  legalHold?: InputMaybe<ModelSubscriptionBooleanInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionRequestFilterInput>>>;
  requesterEmail?: InputMaybe<ModelSubscriptionStringInput>;
  requesterId?: InputMaybe<ModelSubscriptionIdInput>;
  requesterName?: InputMaybe<ModelSubscriptionStringInput>;
  requesterType?: InputMaybe<ModelSubscriptionStringInput>;
  sourceText?: InputMaybe<ModelSubscriptionStringInput>;
  status?: InputMaybe<ModelSubscriptionStringInput>;
  substantiveResponseDue?: InputMaybe<ModelSubscriptionStringInput>;
  tenantId?: InputMaybe<ModelSubscriptionIdInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionRequesterFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionRequesterFilterInput>>>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  displayName?: InputMaybe<ModelSubscriptionStringInput>;
  email?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  lastRequestAt?: InputMaybe<ModelSubscriptionStringInput>;
  notes?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionRequesterFilterInput>>>;
  organization?: InputMaybe<ModelSubscriptionStringInput>;
  phone?: InputMaybe<ModelSubscriptionStringInput>;
  requestCount?: InputMaybe<ModelSubscriptionIntInput>;
  requesterType?: InputMaybe<ModelSubscriptionStringInput>;
  tenantId?: InputMaybe<ModelSubscriptionIdInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionStringInput = {
  beginsWith?: InputMaybe<Scalars['String']['input']>;
  between?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  contains?: InputMaybe<Scalars['String']['input']>;
  eq?: InputMaybe<Scalars['String']['input']>;
  ge?: InputMaybe<Scalars['String']['input']>;
  gt?: InputMaybe<Scalars['String']['input']>;
  in?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  le?: InputMaybe<Scalars['String']['input']>;
  lt?: InputMaybe<Scalars['String']['input']>;
  ne?: InputMaybe<Scalars['String']['input']>;
  notContains?: InputMaybe<Scalars['String']['input']>;
  notIn?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
};

export type ModelSubscriptionSuggestionFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionSuggestionFilterInput>>>;
  contentJson?: InputMaybe<ModelSubscriptionStringInput>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  kind?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionSuggestionFilterInput>>>;
  provenanceJson?: InputMaybe<ModelSubscriptionStringInput>;
  requestId?: InputMaybe<ModelSubscriptionIdInput>;
  state?: InputMaybe<ModelSubscriptionStringInput>;
  targetId?: InputMaybe<ModelSubscriptionIdInput>;
  targetKind?: InputMaybe<ModelSubscriptionStringInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionTenantFilterInput = {
  aiConfigJson?: InputMaybe<ModelSubscriptionStringInput>;
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionTenantFilterInput>>>;
  businessHoursClose?: InputMaybe<ModelSubscriptionStringInput>;
  businessHoursOpen?: InputMaybe<ModelSubscriptionStringInput>;
  byoBucket?: InputMaybe<ModelSubscriptionStringInput>;
  byoBucketRegion?: InputMaybe<ModelSubscriptionStringInput>;
  byoConnectionCheckedAt?: InputMaybe<ModelSubscriptionStringInput>;
  byoConnectionStatus?: InputMaybe<ModelSubscriptionStringInput>;
  byoExternalId?: InputMaybe<ModelSubscriptionStringInput>;
  byoRoleArn?: InputMaybe<ModelSubscriptionStringInput>;
  byoTavrimoAccountId?: InputMaybe<ModelSubscriptionStringInput>;
  closureDays?: InputMaybe<ModelSubscriptionStringInput>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  custodyMode?: InputMaybe<ModelSubscriptionStringInput>;
  customDomainStateJson?: InputMaybe<ModelSubscriptionStringInput>;
  entraConnectionCheckedAt?: InputMaybe<ModelSubscriptionStringInput>;
  entraConnectionStatus?: InputMaybe<ModelSubscriptionStringInput>;
  entraIdpProviderName?: InputMaybe<ModelSubscriptionStringInput>;
  entraSecretExpiresAt?: InputMaybe<ModelSubscriptionStringInput>;
  entraSsoJson?: InputMaybe<ModelSubscriptionStringInput>;
  escalationChainJson?: InputMaybe<ModelSubscriptionStringInput>;
  feeScheduleJson?: InputMaybe<ModelSubscriptionStringInput>;
  holidayTogglesJson?: InputMaybe<ModelSubscriptionStringInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  intakeFieldsJson?: InputMaybe<ModelSubscriptionStringInput>;
  legalHold?: InputMaybe<ModelSubscriptionBooleanInput>;
  letterheadJson?: InputMaybe<ModelSubscriptionStringInput>;
  letterheadLogoJson?: InputMaybe<ModelSubscriptionStringInput>;
  name?: InputMaybe<ModelSubscriptionStringInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionTenantFilterInput>>>;
  portalBrandingJson?: InputMaybe<ModelSubscriptionStringInput>;
  reminderApproachingDays?: InputMaybe<ModelSubscriptionIntInput>;
  requesterStatusPageEnabled?: InputMaybe<ModelSubscriptionBooleanInput>;
  requireMfa?: InputMaybe<ModelSubscriptionBooleanInput>;
  retentionDays?: InputMaybe<ModelSubscriptionStringInput>;
  reviewEverythingDefault?: InputMaybe<ModelSubscriptionBooleanInput>;
  setupProgressJson?: InputMaybe<ModelSubscriptionStringInput>;
  siblingReadRestricted?: InputMaybe<ModelSubscriptionBooleanInput>;
  slug?: InputMaybe<ModelSubscriptionStringInput>;
  stateCopyEmail?: InputMaybe<ModelSubscriptionStringInput>;
  statutePackId?: InputMaybe<ModelSubscriptionStringInput>;
  statutePackVersion?: InputMaybe<ModelSubscriptionStringInput>;
  supportedPreviewTypesJson?: InputMaybe<ModelSubscriptionStringInput>;
  timezone?: InputMaybe<ModelSubscriptionStringInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
  viewAsConsentJson?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSubscriptionWorkOrderFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSubscriptionWorkOrderFilterInput>>>;
  bounceReason?: InputMaybe<ModelSubscriptionStringInput>;
  createdAt?: InputMaybe<ModelSubscriptionStringInput>;
  deptId?: InputMaybe<ModelSubscriptionIdInput>;
  id?: InputMaybe<ModelSubscriptionIdInput>;
  internalDue?: InputMaybe<ModelSubscriptionStringInput>;
  noResponsiveRecords?: InputMaybe<ModelSubscriptionBooleanInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSubscriptionWorkOrderFilterInput>>>;
  recordsProvidedAttestation?: InputMaybe<ModelSubscriptionStringInput>;
  requestId?: InputMaybe<ModelSubscriptionIdInput>;
  returnSpecInstructions?: InputMaybe<ModelSubscriptionStringInput>;
  returnSpecJson?: InputMaybe<ModelSubscriptionStringInput>;
  sequence?: InputMaybe<ModelSubscriptionIntInput>;
  status?: InputMaybe<ModelSubscriptionStringInput>;
  tenantId?: InputMaybe<ModelSubscriptionIdInput>;
  updatedAt?: InputMaybe<ModelSubscriptionStringInput>;
  whereSearchedAttestation?: InputMaybe<ModelSubscriptionStringInput>;
};

export type ModelSuggestionConnection = {
  items: Array<Maybe<Suggestion>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelSuggestionFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelSuggestionFilterInput>>>;
  contentJson?: InputMaybe<ModelStringInput>;
  createdAt?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  kind?: InputMaybe<ModelStringInput>;
  not?: InputMaybe<ModelSuggestionFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelSuggestionFilterInput>>>;
  provenanceJson?: InputMaybe<ModelStringInput>;
  requestId?: InputMaybe<ModelIdInput>;
  state?: InputMaybe<ModelStringInput>;
  targetId?: InputMaybe<ModelIdInput>;
  targetKind?: InputMaybe<ModelStringInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
};

export type ModelTenantConnection = {
  items: Array<Maybe<Tenant>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelTenantFilterInput = {
  aiConfigJson?: InputMaybe<ModelStringInput>;
  and?: InputMaybe<Array<InputMaybe<ModelTenantFilterInput>>>;
  businessHoursClose?: InputMaybe<ModelStringInput>;
  businessHoursOpen?: InputMaybe<ModelStringInput>;
  byoBucket?: InputMaybe<ModelStringInput>;
  byoBucketRegion?: InputMaybe<ModelStringInput>;
  byoConnectionCheckedAt?: InputMaybe<ModelStringInput>;
  byoConnectionStatus?: InputMaybe<ModelStringInput>;
  byoExternalId?: InputMaybe<ModelStringInput>;
  byoRoleArn?: InputMaybe<ModelStringInput>;
  byoTavrimoAccountId?: InputMaybe<ModelStringInput>;
  closureDays?: InputMaybe<ModelStringInput>;
  createdAt?: InputMaybe<ModelStringInput>;
  custodyMode?: InputMaybe<ModelStringInput>;
  customDomainStateJson?: InputMaybe<ModelStringInput>;
  entraConnectionCheckedAt?: InputMaybe<ModelStringInput>;
  entraConnectionStatus?: InputMaybe<ModelStringInput>;
  entraIdpProviderName?: InputMaybe<ModelStringInput>;
  entraSecretExpiresAt?: InputMaybe<ModelStringInput>;
  entraSsoJson?: InputMaybe<ModelStringInput>;
  escalationChainJson?: InputMaybe<ModelStringInput>;
  feeScheduleJson?: InputMaybe<ModelStringInput>;
  holidayTogglesJson?: InputMaybe<ModelStringInput>;
  id?: InputMaybe<ModelIdInput>;
  intakeFieldsJson?: InputMaybe<ModelStringInput>;
  legalHold?: InputMaybe<ModelBooleanInput>;
  letterheadJson?: InputMaybe<ModelStringInput>;
  letterheadLogoJson?: InputMaybe<ModelStringInput>;
  name?: InputMaybe<ModelStringInput>;
  not?: InputMaybe<ModelTenantFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelTenantFilterInput>>>;
  portalBrandingJson?: InputMaybe<ModelStringInput>;
  reminderApproachingDays?: InputMaybe<ModelIntInput>;
  requesterStatusPageEnabled?: InputMaybe<ModelBooleanInput>;
  requireMfa?: InputMaybe<ModelBooleanInput>;
  retentionDays?: InputMaybe<ModelStringInput>;
  reviewEverythingDefault?: InputMaybe<ModelBooleanInput>;
  setupProgressJson?: InputMaybe<ModelStringInput>;
  siblingReadRestricted?: InputMaybe<ModelBooleanInput>;
  slug?: InputMaybe<ModelStringInput>;
  stateCopyEmail?: InputMaybe<ModelStringInput>;
  statutePackId?: InputMaybe<ModelStringInput>;
  statutePackVersion?: InputMaybe<ModelStringInput>;
  supportedPreviewTypesJson?: InputMaybe<ModelStringInput>;
  timezone?: InputMaybe<ModelStringInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
  viewAsConsentJson?: InputMaybe<ModelStringInput>;
};

export type ModelWorkOrderConnection = {
  items: Array<Maybe<WorkOrder>>;
  nextToken?: Maybe<Scalars['String']['output']>;
};

export type ModelWorkOrderFilterInput = {
  and?: InputMaybe<Array<InputMaybe<ModelWorkOrderFilterInput>>>;
  bounceReason?: InputMaybe<ModelStringInput>;
  createdAt?: InputMaybe<ModelStringInput>;
  deptId?: InputMaybe<ModelIdInput>;
  id?: InputMaybe<ModelIdInput>;
  internalDue?: InputMaybe<ModelStringInput>;
  noResponsiveRecords?: InputMaybe<ModelBooleanInput>;
  not?: InputMaybe<ModelWorkOrderFilterInput>;
  or?: InputMaybe<Array<InputMaybe<ModelWorkOrderFilterInput>>>;
  recordsProvidedAttestation?: InputMaybe<ModelStringInput>;
  requestId?: InputMaybe<ModelIdInput>;
  returnSpecInstructions?: InputMaybe<ModelStringInput>;
  returnSpecJson?: InputMaybe<ModelStringInput>;
  sequence?: InputMaybe<ModelIntInput>;
  status?: InputMaybe<ModelStringInput>;
  tenantId?: InputMaybe<ModelIdInput>;
  updatedAt?: InputMaybe<ModelStringInput>;
  whereSearchedAttestation?: InputMaybe<ModelStringInput>;
};

export type Mutation = {
  allocateDisplayId?: Maybe<Scalars['Int']['output']>;
  assembleReleasePackage?: Maybe<Scalars['AWSJSON']['output']>;
  assignRequest?: Maybe<Scalars['Boolean']['output']>;
  autoRouteRequest?: Maybe<Scalars['AWSJSON']['output']>;
  confirmCampaignMembership?: Maybe<Scalars['Boolean']['output']>;
  confirmIntakeDraft?: Maybe<Request>;
  createAnnouncement?: Maybe<Announcement>;
  createAppeal?: Maybe<Appeal>;
  createCannedResponse?: Maybe<CannedResponse>;
  createCoverageRule?: Maybe<CoverageRule>;
  createDepartment?: Maybe<Department>;
  createDeptRecord?: Maybe<DeptRecord>;
  createDeskEvent?: Maybe<DeskEvent>;
  createDevice?: Maybe<Device>;
  createEvent?: Maybe<Event>;
  createExemption?: Maybe<Exemption>;
  createExemptionSuggestion?: Maybe<Scalars['Boolean']['output']>;
  createFee?: Maybe<Fee>;
  createFileNode?: Maybe<FileNode>;
  createLetter?: Maybe<Letter>;
  createMagicLinkSession?: Maybe<MagicLinkSession>;
  createMembership?: Maybe<Membership>;
  createPiiSuggestion?: Maybe<Scalars['Boolean']['output']>;
  createRedactedArtifact?: Maybe<FileNode>;
  createReleasePackage?: Maybe<ReleasePackage>;
  createRequest?: Maybe<Request>;
  createRequester?: Maybe<Requester>;
  createSuggestion?: Maybe<Suggestion>;
  createTenant?: Maybe<Tenant>;
  createWorkOrder?: Maybe<WorkOrder>;
  decideSuggestion?: Maybe<Scalars['Boolean']['output']>;
  deleteAnnouncement?: Maybe<Announcement>;
  deleteAppeal?: Maybe<Appeal>;
  deleteCannedResponse?: Maybe<CannedResponse>;
  deleteCoverageRule?: Maybe<CoverageRule>;
  deleteDepartment?: Maybe<Department>;
  deleteDeptRecord?: Maybe<DeptRecord>;
  deleteDeskEvent?: Maybe<DeskEvent>;
  deleteDevice?: Maybe<Device>;
  deleteEvent?: Maybe<Event>;
  deleteExemption?: Maybe<Exemption>;
  deleteFee?: Maybe<Fee>;
  deleteFileNode?: Maybe<FileNode>;
  deleteLetter?: Maybe<Letter>;
  deleteMagicLinkSession?: Maybe<MagicLinkSession>;
  deleteMembership?: Maybe<Membership>;
  deleteReleasePackage?: Maybe<ReleasePackage>;
  deleteRequest?: Maybe<Request>;
  deleteRequester?: Maybe<Requester>;
  deleteSuggestion?: Maybe<Suggestion>;
  deleteTenant?: Maybe<Tenant>;
  deleteWorkOrder?: Maybe<WorkOrder>;
  dismissIntakeDraft?: Maybe<Scalars['Boolean']['output']>;
  extractIntakeDraft?: Maybe<Scalars['AWSJSON']['output']>;
  getBrandingUploadUrl?: Maybe<Scalars['AWSJSON']['output']>;
  getFileRenderUrl?: Maybe<Scalars['AWSJSON']['output']>;
  getFileUploadUrl?: Maybe<Scalars['AWSJSON']['output']>;
  getIntakeOcrUploadUrl?: Maybe<Scalars['AWSJSON']['output']>;
  getPublicReleaseDownload?: Maybe<Scalars['AWSJSON']['output']>;
  getRedactionSourceUrl?: Maybe<Scalars['AWSJSON']['output']>;
  getReleaseDownloadUrl?: Maybe<Scalars['AWSJSON']['output']>;
  getReleaseReview?: Maybe<Scalars['AWSJSON']['output']>;
  grantViewAsConsent?: Maybe<Scalars['AWSJSON']['output']>;
  inviteUser?: Maybe<Scalars['AWSJSON']['output']>;
  issueMagicLink?: Maybe<Scalars['Boolean']['output']>;
  linkExternalEvidence?: Maybe<Scalars['Boolean']['output']>;
  magicLinkGuest?: Maybe<Scalars['AWSJSON']['output']>;
  markReleaseSent?: Maybe<Scalars['Boolean']['output']>;
  moveRequestStatus?: Maybe<Scalars['Boolean']['output']>;
  ocrIntakeArtifact?: Maybe<Scalars['AWSJSON']['output']>;
  provisionByoExternalId?: Maybe<Scalars['AWSJSON']['output']>;
  publishToLibrary?: Maybe<Scalars['Boolean']['output']>;
  recordClockEvent?: Maybe<Scalars['Boolean']['output']>;
  recoverOrphanedRedactionLock?: Maybe<Scalars['Boolean']['output']>;
  reextractContainer?: Maybe<Scalars['Boolean']['output']>;
  registerDevice?: Maybe<Scalars['AWSJSON']['output']>;
  removeCampaignMembership?: Maybe<Scalars['Boolean']['output']>;
  renameDevice?: Maybe<Scalars['Boolean']['output']>;
  requestCustomDomain?: Maybe<Scalars['AWSJSON']['output']>;
  requeueOnAppeal?: Maybe<Scalars['Boolean']['output']>;
  rescanFile?: Maybe<Scalars['Boolean']['output']>;
  respondToGroupMember?: Maybe<Scalars['Boolean']['output']>;
  revokeDevice?: Maybe<Scalars['Boolean']['output']>;
  revokeMagicLink?: Maybe<Scalars['Boolean']['output']>;
  routeRequest?: Maybe<Scalars['Boolean']['output']>;
  sendLetter?: Maybe<Scalars['AWSJSON']['output']>;
  sendReleaseLink?: Maybe<Scalars['Boolean']['output']>;
  sendTestReminder?: Maybe<Scalars['Boolean']['output']>;
  setByoCustody?: Maybe<Scalars['Boolean']['output']>;
  setCalendarFeed?: Maybe<Scalars['AWSJSON']['output']>;
  setEntraSso?: Maybe<Scalars['Boolean']['output']>;
  setFileNodeFlags?: Maybe<Scalars['Boolean']['output']>;
  setFileNodeLegalHold?: Maybe<Scalars['Boolean']['output']>;
  setMembership?: Maybe<Scalars['Boolean']['output']>;
  setRequestLegalHold?: Maybe<Scalars['Boolean']['output']>;
  setStateCopyAddress?: Maybe<Scalars['Boolean']['output']>;
  setTenantLegalHold?: Maybe<Scalars['Boolean']['output']>;
  submitDepartment?: Maybe<Scalars['Boolean']['output']>;
  submitPublicRequest?: Maybe<PublicSubmitResult>;
  submitRequest?: Maybe<Request>;
  testEntraConnection?: Maybe<Scalars['Boolean']['output']>;
  transitionFileNode?: Maybe<Scalars['Boolean']['output']>;
  transitionWorkOrder?: Maybe<Scalars['Boolean']['output']>;
  undoAutoRoute?: Maybe<Scalars['Boolean']['output']>;
  updateAnnouncement?: Maybe<Announcement>;
  updateAppeal?: Maybe<Appeal>;
  updateBusinessCalendar?: Maybe<Scalars['AWSJSON']['output']>;
  updateCannedResponse?: Maybe<CannedResponse>;
  updateCoverageRule?: Maybe<CoverageRule>;
  updateDepartment?: Maybe<Department>;
  updateDeptRecord?: Maybe<DeptRecord>;
  updateDeskEvent?: Maybe<DeskEvent>;
  updateDevice?: Maybe<Device>;
  updateEvent?: Maybe<Event>;
  updateExemption?: Maybe<Exemption>;
  updateFee?: Maybe<Fee>;
  updateFileNode?: Maybe<FileNode>;
  updateLetter?: Maybe<Letter>;
  updateMagicLinkSession?: Maybe<MagicLinkSession>;
  updateMembership?: Maybe<Membership>;
  updateMyNotificationPrefs?: Maybe<Scalars['Boolean']['output']>;
  updateReleasePackage?: Maybe<ReleasePackage>;
  updateRequest?: Maybe<Request>;
  updateRequester?: Maybe<Requester>;
  updateSuggestion?: Maybe<Suggestion>;
  updateTenant?: Maybe<Tenant>;
  updateWorkOrder?: Maybe<WorkOrder>;
  verifyCustomDomain?: Maybe<Scalars['AWSJSON']['output']>;
};


export type MutationAllocateDisplayIdArgs = {
  year: Scalars['String']['input'];
};


export type MutationAssembleReleasePackageArgs = {
  correctedReleaseOf?: InputMaybe<Scalars['ID']['input']>;
  correctingAppealId?: InputMaybe<Scalars['ID']['input']>;
  deliveredTo?: InputMaybe<Scalars['String']['input']>;
  feeId?: InputMaybe<Scalars['ID']['input']>;
  fileIds: Array<Scalars['ID']['input']>;
  releaseUnscanned?: InputMaybe<Scalars['Boolean']['input']>;
  requestId: Scalars['ID']['input'];
};


export type MutationAssignRequestArgs = {
  assigneeUserId: Scalars['ID']['input'];
  requestId: Scalars['ID']['input'];
};


export type MutationAutoRouteRequestArgs = {
  requestId: Scalars['ID']['input'];
};


export type MutationConfirmCampaignMembershipArgs = {
  detectorRef?: InputMaybe<Scalars['String']['input']>;
  groupId: Scalars['String']['input'];
  masterRequestId?: InputMaybe<Scalars['ID']['input']>;
  requestId: Scalars['ID']['input'];
  role: Scalars['String']['input'];
};


export type MutationConfirmIntakeDraftArgs = {
  appealWindowEnds?: InputMaybe<Scalars['AWSDate']['input']>;
  appealed?: InputMaybe<Scalars['Boolean']['input']>;
  arrivalAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  channel?: InputMaybe<Scalars['String']['input']>;
  clockEventsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  clockStateJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  customFieldsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  deemedReceiptDate?: InputMaybe<Scalars['AWSDate']['input']>;
  displayId?: InputMaybe<Scalars['String']['input']>;
  draftId: Scalars['ID']['input'];
  filesJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  initialResponseDue?: InputMaybe<Scalars['AWSDate']['input']>;
  modifiedBeforeConfirm?: InputMaybe<Scalars['Boolean']['input']>;
  requesterEmail?: InputMaybe<Scalars['String']['input']>;
  requesterId?: InputMaybe<Scalars['ID']['input']>;
  requesterName: Scalars['String']['input'];
  requesterType?: InputMaybe<Scalars['String']['input']>;
  sourceText?: InputMaybe<Scalars['String']['input']>;
  status?: InputMaybe<Scalars['String']['input']>;
  substantiveResponseDue?: InputMaybe<Scalars['AWSDate']['input']>;
};


export type MutationCreateAnnouncementArgs = {
  input: CreateAnnouncementInput;
};


export type MutationCreateAppealArgs = {
  input: CreateAppealInput;
};


export type MutationCreateCannedResponseArgs = {
  input: CreateCannedResponseInput;
};


export type MutationCreateCoverageRuleArgs = {
  input: CreateCoverageRuleInput;
};


export type MutationCreateDepartmentArgs = {
  input: CreateDepartmentInput;
};


export type MutationCreateDeptRecordArgs = {
  input: CreateDeptRecordInput;
};


export type MutationCreateDeskEventArgs = {
  input: CreateDeskEventInput;
};


export type MutationCreateDeviceArgs = {
  input: CreateDeviceInput;
};


export type MutationCreateEventArgs = {
  input: CreateEventInput;
};


export type MutationCreateExemptionArgs = {
  input: CreateExemptionInput;
};


export type MutationCreateExemptionSuggestionArgs = {
  candidatesJson: Scalars['AWSJSON']['input'];
  fileId: Scalars['ID']['input'];
  kind: Scalars['String']['input'];
  requestId: Scalars['ID']['input'];
};


export type MutationCreateFeeArgs = {
  input: CreateFeeInput;
};


export type MutationCreateFileNodeArgs = {
  channel?: InputMaybe<Scalars['String']['input']>;
  contentHash?: InputMaybe<Scalars['String']['input']>;
  contentType?: InputMaybe<Scalars['String']['input']>;
  name: Scalars['String']['input'];
  requestId: Scalars['ID']['input'];
  size: Scalars['Int']['input'];
  workOrderId?: InputMaybe<Scalars['ID']['input']>;
};


export type MutationCreateLetterArgs = {
  input: CreateLetterInput;
};


export type MutationCreateMagicLinkSessionArgs = {
  input: CreateMagicLinkSessionInput;
};


export type MutationCreateMembershipArgs = {
  input: CreateMembershipInput;
};


export type MutationCreatePiiSuggestionArgs = {
  fileId: Scalars['ID']['input'];
  kind: Scalars['String']['input'];
  requestId: Scalars['ID']['input'];
};


export type MutationCreateRedactedArtifactArgs = {
  contentHash: Scalars['String']['input'];
  contentType: Scalars['String']['input'];
  metadataDispositionJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  name?: InputMaybe<Scalars['String']['input']>;
  originalId: Scalars['ID']['input'];
  size: Scalars['Int']['input'];
};


export type MutationCreateReleasePackageArgs = {
  input: CreateReleasePackageInput;
};


export type MutationCreateRequestArgs = {
  input: CreateRequestInput;
};


export type MutationCreateRequesterArgs = {
  input: CreateRequesterInput;
};


export type MutationCreateSuggestionArgs = {
  input: CreateSuggestionInput;
};


export type MutationCreateTenantArgs = {
  input: CreateTenantInput;
};


export type MutationCreateWorkOrderArgs = {
  input: CreateWorkOrderInput;
};


export type MutationDecideSuggestionArgs = {
  decision: Scalars['String']['input'];
  modifiedBeforeAccept?: InputMaybe<Scalars['Boolean']['input']>;
  suggestionId: Scalars['ID']['input'];
};


export type MutationDeleteAnnouncementArgs = {
  input: DeleteAnnouncementInput;
};


export type MutationDeleteAppealArgs = {
  input: DeleteAppealInput;
};


export type MutationDeleteCannedResponseArgs = {
  input: DeleteCannedResponseInput;
};


export type MutationDeleteCoverageRuleArgs = {
  input: DeleteCoverageRuleInput;
};


export type MutationDeleteDepartmentArgs = {
  input: DeleteDepartmentInput;
};


export type MutationDeleteDeptRecordArgs = {
  input: DeleteDeptRecordInput;
};


export type MutationDeleteDeskEventArgs = {
  input: DeleteDeskEventInput;
};


export type MutationDeleteDeviceArgs = {
  input: DeleteDeviceInput;
};


export type MutationDeleteEventArgs = {
  input: DeleteEventInput;
};


export type MutationDeleteExemptionArgs = {
  input: DeleteExemptionInput;
};


export type MutationDeleteFeeArgs = {
  input: DeleteFeeInput;
};


export type MutationDeleteFileNodeArgs = {
  input: DeleteFileNodeInput;
};


export type MutationDeleteLetterArgs = {
  input: DeleteLetterInput;
};


export type MutationDeleteMagicLinkSessionArgs = {
  input: DeleteMagicLinkSessionInput;
};


export type MutationDeleteMembershipArgs = {
  input: DeleteMembershipInput;
};


export type MutationDeleteReleasePackageArgs = {
  input: DeleteReleasePackageInput;
};


export type MutationDeleteRequestArgs = {
  input: DeleteRequestInput;
};


export type MutationDeleteRequesterArgs = {
  input: DeleteRequesterInput;
};


export type MutationDeleteSuggestionArgs = {
  input: DeleteSuggestionInput;
};


export type MutationDeleteTenantArgs = {
  input: DeleteTenantInput;
};


export type MutationDeleteWorkOrderArgs = {
  input: DeleteWorkOrderInput;
};


export type MutationDismissIntakeDraftArgs = {
  draftId: Scalars['ID']['input'];
};


export type MutationExtractIntakeDraftArgs = {
  artifactJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  artifactText?: InputMaybe<Scalars['String']['input']>;
  kind?: InputMaybe<Scalars['String']['input']>;
};


export type MutationGetBrandingUploadUrlArgs = {
  contentType: Scalars['String']['input'];
  kind: Scalars['String']['input'];
  size: Scalars['Int']['input'];
};


export type MutationGetFileRenderUrlArgs = {
  fileNodeId: Scalars['ID']['input'];
  renderKind: Scalars['String']['input'];
};


export type MutationGetFileUploadUrlArgs = {
  fileNodeId: Scalars['ID']['input'];
};


export type MutationGetIntakeOcrUploadUrlArgs = {
  op: Scalars['String']['input'];
  size?: InputMaybe<Scalars['Int']['input']>;
};


export type MutationGetPublicReleaseDownloadArgs = {
  displayId: Scalars['String']['input'];
  requesterEmail: Scalars['String']['input'];
  slug?: InputMaybe<Scalars['String']['input']>;
};


export type MutationGetRedactionSourceUrlArgs = {
  fileNodeId: Scalars['ID']['input'];
};


export type MutationGetReleaseDownloadUrlArgs = {
  releaseId: Scalars['ID']['input'];
};


export type MutationGetReleaseReviewArgs = {
  op: Scalars['String']['input'];
  redeemSecret: Scalars['String']['input'];
  token: Scalars['String']['input'];
};


export type MutationGrantViewAsConsentArgs = {
  durationMinutes?: InputMaybe<Scalars['Int']['input']>;
  granted: Scalars['Boolean']['input'];
  ticketRef?: InputMaybe<Scalars['String']['input']>;
};


export type MutationInviteUserArgs = {
  deptScope?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  displayName?: InputMaybe<Scalars['String']['input']>;
  email: Scalars['String']['input'];
  resend?: InputMaybe<Scalars['Boolean']['input']>;
  roles: Array<InputMaybe<Scalars['String']['input']>>;
};


export type MutationIssueMagicLinkArgs = {
  appealId: Scalars['ID']['input'];
  email: Scalars['String']['input'];
};


export type MutationLinkExternalEvidenceArgs = {
  caseId?: InputMaybe<Scalars['String']['input']>;
  deepLink: Scalars['String']['input'];
  evidenceId?: InputMaybe<Scalars['String']['input']>;
  label: Scalars['String']['input'];
  provider: Scalars['String']['input'];
  requestId: Scalars['ID']['input'];
};


export type MutationMagicLinkGuestArgs = {
  determinationKind?: InputMaybe<Scalars['String']['input']>;
  determinationReason?: InputMaybe<Scalars['String']['input']>;
  determinedAt?: InputMaybe<Scalars['AWSDate']['input']>;
  deviceSecret?: InputMaybe<Scalars['String']['input']>;
  op: Scalars['String']['input'];
  phase?: InputMaybe<Scalars['String']['input']>;
  reconfirmCode?: InputMaybe<Scalars['String']['input']>;
  redeemSecret?: InputMaybe<Scalars['String']['input']>;
  token?: InputMaybe<Scalars['String']['input']>;
};


export type MutationMarkReleaseSentArgs = {
  deliveredTo?: InputMaybe<Scalars['String']['input']>;
  releaseId: Scalars['ID']['input'];
};


export type MutationMoveRequestStatusArgs = {
  expectedStatus: Scalars['String']['input'];
  requestId: Scalars['ID']['input'];
  to: Scalars['String']['input'];
};


export type MutationOcrIntakeArtifactArgs = {
  op: Scalars['String']['input'];
  token: Scalars['String']['input'];
};


export type MutationPublishToLibraryArgs = {
  publish: Scalars['Boolean']['input'];
  releaseId: Scalars['ID']['input'];
};


export type MutationRecordClockEventArgs = {
  appealWindowEnds?: InputMaybe<Scalars['AWSDate']['input']>;
  clockStateJson: Scalars['AWSJSON']['input'];
  deemedReceiptDate?: InputMaybe<Scalars['AWSDate']['input']>;
  eventsJson: Scalars['AWSJSON']['input'];
  expectedVersion: Scalars['Int']['input'];
  initialResponseDue?: InputMaybe<Scalars['AWSDate']['input']>;
  requestId: Scalars['ID']['input'];
  status?: InputMaybe<Scalars['String']['input']>;
  substantiveResponseDue?: InputMaybe<Scalars['AWSDate']['input']>;
};


export type MutationRecoverOrphanedRedactionLockArgs = {
  fileNodeId: Scalars['ID']['input'];
};


export type MutationReextractContainerArgs = {
  fileNodeId: Scalars['ID']['input'];
};


export type MutationRegisterDeviceArgs = {
  installScope?: InputMaybe<Scalars['String']['input']>;
  label: Scalars['String']['input'];
};


export type MutationRemoveCampaignMembershipArgs = {
  requestId: Scalars['ID']['input'];
};


export type MutationRenameDeviceArgs = {
  deviceId: Scalars['ID']['input'];
  label: Scalars['String']['input'];
};


export type MutationRequestCustomDomainArgs = {
  domain: Scalars['String']['input'];
};


export type MutationRequeueOnAppealArgs = {
  appealId: Scalars['ID']['input'];
  fileId: Scalars['ID']['input'];
};


export type MutationRescanFileArgs = {
  fileNodeId: Scalars['ID']['input'];
};


export type MutationRespondToGroupMemberArgs = {
  body: Scalars['String']['input'];
  bodyHash: Scalars['String']['input'];
  exemptionRefsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  groupId: Scalars['String']['input'];
  masterRequestId: Scalars['ID']['input'];
  requestId: Scalars['ID']['input'];
  subject: Scalars['String']['input'];
  templateKind: Scalars['String']['input'];
};


export type MutationRevokeDeviceArgs = {
  deviceId: Scalars['ID']['input'];
};


export type MutationRevokeMagicLinkArgs = {
  op: Scalars['String']['input'];
  sessionId: Scalars['ID']['input'];
};


export type MutationRouteRequestArgs = {
  deptId: Scalars['ID']['input'];
  internalDue?: InputMaybe<Scalars['AWSDate']['input']>;
  requestId: Scalars['ID']['input'];
  returnSpecInstructions?: InputMaybe<Scalars['String']['input']>;
  returnSpecJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  sequence: Scalars['Int']['input'];
};


export type MutationSendLetterArgs = {
  appealId?: InputMaybe<Scalars['ID']['input']>;
  body: Scalars['String']['input'];
  channel: Scalars['String']['input'];
  kind: Scalars['String']['input'];
  recipientEmail?: InputMaybe<Scalars['String']['input']>;
  recipientName?: InputMaybe<Scalars['String']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  subject: Scalars['String']['input'];
};


export type MutationSendReleaseLinkArgs = {
  email: Scalars['String']['input'];
  op: Scalars['String']['input'];
  releaseId: Scalars['ID']['input'];
};


export type MutationSetByoCustodyArgs = {
  byoBucket: Scalars['String']['input'];
  byoBucketRegion: Scalars['String']['input'];
  byoRoleArn: Scalars['String']['input'];
};


export type MutationSetCalendarFeedArgs = {
  op: Scalars['String']['input'];
};


export type MutationSetEntraSsoArgs = {
  clientId: Scalars['String']['input'];
  directoryId: Scalars['String']['input'];
  emailDomains: Array<InputMaybe<Scalars['String']['input']>>;
  groupIds?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  groupRoles?: InputMaybe<Scalars['AWSJSON']['input']>;
};


export type MutationSetFileNodeFlagsArgs = {
  containsExempt?: InputMaybe<Scalars['Boolean']['input']>;
  fileId: Scalars['ID']['input'];
  legalReview?: InputMaybe<Scalars['Boolean']['input']>;
  piiReview?: InputMaybe<Scalars['Boolean']['input']>;
};


export type MutationSetFileNodeLegalHoldArgs = {
  fileId: Scalars['ID']['input'];
  hold: Scalars['Boolean']['input'];
};


export type MutationSetMembershipArgs = {
  deptScope?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  emailNotifications?: InputMaybe<Scalars['Boolean']['input']>;
  membershipId: Scalars['ID']['input'];
  morningDigest?: InputMaybe<Scalars['Boolean']['input']>;
  roles?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  status?: InputMaybe<Scalars['String']['input']>;
};


export type MutationSetRequestLegalHoldArgs = {
  hold: Scalars['Boolean']['input'];
  requestId: Scalars['ID']['input'];
};


export type MutationSetStateCopyAddressArgs = {
  email?: InputMaybe<Scalars['String']['input']>;
};


export type MutationSetTenantLegalHoldArgs = {
  hold: Scalars['Boolean']['input'];
};


export type MutationSubmitDepartmentArgs = {
  name: Scalars['String']['input'];
  slug: Scalars['String']['input'];
};


export type MutationSubmitPublicRequestArgs = {
  captchaToken: Scalars['String']['input'];
  customFieldsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  requesterEmail?: InputMaybe<Scalars['String']['input']>;
  requesterName: Scalars['String']['input'];
  requesterType?: InputMaybe<Scalars['String']['input']>;
  slug?: InputMaybe<Scalars['String']['input']>;
  sourceText: Scalars['String']['input'];
};


export type MutationSubmitRequestArgs = {
  appealWindowEnds?: InputMaybe<Scalars['AWSDate']['input']>;
  appealed?: InputMaybe<Scalars['Boolean']['input']>;
  arrivalAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  channel?: InputMaybe<Scalars['String']['input']>;
  clockEventsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  clockStateJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  customFieldsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  deemedReceiptDate?: InputMaybe<Scalars['AWSDate']['input']>;
  displayId?: InputMaybe<Scalars['String']['input']>;
  filesJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  initialResponseDue?: InputMaybe<Scalars['AWSDate']['input']>;
  requesterEmail?: InputMaybe<Scalars['String']['input']>;
  requesterId?: InputMaybe<Scalars['ID']['input']>;
  requesterName: Scalars['String']['input'];
  requesterType?: InputMaybe<Scalars['String']['input']>;
  sourceText?: InputMaybe<Scalars['String']['input']>;
  status?: InputMaybe<Scalars['String']['input']>;
  substantiveResponseDue?: InputMaybe<Scalars['AWSDate']['input']>;
};


export type MutationTransitionFileNodeArgs = {
  adoptedFrom?: InputMaybe<Scalars['String']['input']>;
  exemptions?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  expectedState: Scalars['String']['input'];
  fileId: Scalars['ID']['input'];
  otherReason?: InputMaybe<Scalars['String']['input']>;
  to: Scalars['String']['input'];
};


export type MutationTransitionWorkOrderArgs = {
  bounceReason?: InputMaybe<Scalars['String']['input']>;
  expectedStatus: Scalars['String']['input'];
  force?: InputMaybe<Scalars['Boolean']['input']>;
  noResponsiveRecords?: InputMaybe<Scalars['Boolean']['input']>;
  recordsProvidedAttestation?: InputMaybe<Scalars['String']['input']>;
  to: Scalars['String']['input'];
  whereSearchedAttestation?: InputMaybe<Scalars['String']['input']>;
  workOrderId: Scalars['ID']['input'];
};


export type MutationUndoAutoRouteArgs = {
  requestId: Scalars['ID']['input'];
  routedByEventId: Scalars['ID']['input'];
};


export type MutationUpdateAnnouncementArgs = {
  input: UpdateAnnouncementInput;
};


export type MutationUpdateAppealArgs = {
  input: UpdateAppealInput;
};


export type MutationUpdateBusinessCalendarArgs = {
  businessHoursClose?: InputMaybe<Scalars['String']['input']>;
  businessHoursOpen?: InputMaybe<Scalars['String']['input']>;
  closureDays?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  holidayTogglesJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  preview?: InputMaybe<Scalars['Boolean']['input']>;
  timezone?: InputMaybe<Scalars['String']['input']>;
};


export type MutationUpdateCannedResponseArgs = {
  input: UpdateCannedResponseInput;
};


export type MutationUpdateCoverageRuleArgs = {
  input: UpdateCoverageRuleInput;
};


export type MutationUpdateDepartmentArgs = {
  input: UpdateDepartmentInput;
};


export type MutationUpdateDeptRecordArgs = {
  input: UpdateDeptRecordInput;
};


export type MutationUpdateDeskEventArgs = {
  input: UpdateDeskEventInput;
};


export type MutationUpdateDeviceArgs = {
  input: UpdateDeviceInput;
};


export type MutationUpdateEventArgs = {
  input: UpdateEventInput;
};


export type MutationUpdateExemptionArgs = {
  input: UpdateExemptionInput;
};


export type MutationUpdateFeeArgs = {
  input: UpdateFeeInput;
};


export type MutationUpdateFileNodeArgs = {
  input: UpdateFileNodeInput;
};


export type MutationUpdateLetterArgs = {
  input: UpdateLetterInput;
};


export type MutationUpdateMagicLinkSessionArgs = {
  input: UpdateMagicLinkSessionInput;
};


export type MutationUpdateMembershipArgs = {
  input: UpdateMembershipInput;
};


export type MutationUpdateMyNotificationPrefsArgs = {
  desktopNotifications?: InputMaybe<Scalars['Boolean']['input']>;
  emailNotifications?: InputMaybe<Scalars['Boolean']['input']>;
  membershipId: Scalars['ID']['input'];
  morningDigest?: InputMaybe<Scalars['Boolean']['input']>;
  quietHoursEnd?: InputMaybe<Scalars['String']['input']>;
  quietHoursStart?: InputMaybe<Scalars['String']['input']>;
  quietHoursTz?: InputMaybe<Scalars['String']['input']>;
};


export type MutationUpdateReleasePackageArgs = {
  input: UpdateReleasePackageInput;
};


export type MutationUpdateRequestArgs = {
  input: UpdateRequestInput;
};


export type MutationUpdateRequesterArgs = {
  input: UpdateRequesterInput;
};


export type MutationUpdateSuggestionArgs = {
  input: UpdateSuggestionInput;
};


export type MutationUpdateTenantArgs = {
  input: UpdateTenantInput;
};


export type MutationUpdateWorkOrderArgs = {
  input: UpdateWorkOrderInput;
};

export type PublicPortalConfig = {
  branding?: Maybe<Scalars['AWSJSON']['output']>;
  intakeFields?: Maybe<Scalars['AWSJSON']['output']>;
  libraryPublishingEnabled?: Maybe<Scalars['Boolean']['output']>;
  requesterStatusPageEnabled?: Maybe<Scalars['Boolean']['output']>;
  tenantResolved?: Maybe<Scalars['Boolean']['output']>;
};

export type PublicRequestStatus = {
  appealWindowEnds?: Maybe<Scalars['AWSDate']['output']>;
  displayId?: Maybe<Scalars['String']['output']>;
  found: Scalars['Boolean']['output'];
  initialResponseDue?: Maybe<Scalars['AWSDate']['output']>;
  status?: Maybe<Scalars['String']['output']>;
  substantiveResponseDue?: Maybe<Scalars['AWSDate']['output']>;
};

export type PublicSubmitResult = {
  displayId?: Maybe<Scalars['String']['output']>;
  submittedAt?: Maybe<Scalars['AWSDateTime']['output']>;
};

export type Query = {
  getAnnouncement?: Maybe<Announcement>;
  getAppeal?: Maybe<Appeal>;
  getCannedResponse?: Maybe<CannedResponse>;
  getCoverageRule?: Maybe<CoverageRule>;
  getDepartment?: Maybe<Department>;
  getDeptRecord?: Maybe<DeptRecord>;
  getDeskEvent?: Maybe<DeskEvent>;
  getDevice?: Maybe<Device>;
  getEvent?: Maybe<Event>;
  getExemption?: Maybe<Exemption>;
  getFee?: Maybe<Fee>;
  getFileNode?: Maybe<FileNode>;
  getLetter?: Maybe<Letter>;
  getMagicLinkSession?: Maybe<MagicLinkSession>;
  getMembership?: Maybe<Membership>;
  getPublicLibrary?: Maybe<Scalars['AWSJSON']['output']>;
  getPublicPortalConfig?: Maybe<PublicPortalConfig>;
  getPublicRequestStatus?: Maybe<PublicRequestStatus>;
  getReleasePackage?: Maybe<ReleasePackage>;
  getRequest?: Maybe<Request>;
  getRequester?: Maybe<Requester>;
  getSuggestion?: Maybe<Suggestion>;
  getTenant?: Maybe<Tenant>;
  getWorkOrder?: Maybe<WorkOrder>;
  listActiveAnnouncements?: Maybe<Scalars['AWSJSON']['output']>;
  listAnnouncements?: Maybe<ModelAnnouncementConnection>;
  listAppeals?: Maybe<ModelAppealConnection>;
  listCannedResponses?: Maybe<ModelCannedResponseConnection>;
  listCoverageRules?: Maybe<ModelCoverageRuleConnection>;
  listDepartments?: Maybe<ModelDepartmentConnection>;
  listDeptRecords?: Maybe<ModelDeptRecordConnection>;
  listDeskEvents?: Maybe<ModelDeskEventConnection>;
  listDevices?: Maybe<ModelDeviceConnection>;
  listEvents?: Maybe<ModelEventConnection>;
  listEventsByRequest?: Maybe<ModelEventConnection>;
  listEventsByTenant?: Maybe<ModelEventConnection>;
  listExemptions?: Maybe<ModelExemptionConnection>;
  listFees?: Maybe<ModelFeeConnection>;
  listFeesByRequest?: Maybe<ModelFeeConnection>;
  listFeesByTenant?: Maybe<ModelFeeConnection>;
  listFileNodes?: Maybe<ModelFileNodeConnection>;
  listLetters?: Maybe<ModelLetterConnection>;
  listMagicLinkSessions?: Maybe<ModelMagicLinkSessionConnection>;
  listMembershipByUserId?: Maybe<ModelMembershipConnection>;
  listMemberships?: Maybe<ModelMembershipConnection>;
  listReleasePackages?: Maybe<ModelReleasePackageConnection>;
  listReleasesByRequest?: Maybe<ModelReleasePackageConnection>;
  listRequesters?: Maybe<ModelRequesterConnection>;
  listRequests?: Maybe<ModelRequestConnection>;
  listRequestsByRequester?: Maybe<ModelRequestConnection>;
  listSuggestions?: Maybe<ModelSuggestionConnection>;
  listTenants?: Maybe<ModelTenantConnection>;
  listWorkOrders?: Maybe<ModelWorkOrderConnection>;
  searchRequestFiles?: Maybe<Scalars['AWSJSON']['output']>;
};


export type QueryGetAnnouncementArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetAppealArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetCannedResponseArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetCoverageRuleArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetDepartmentArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetDeptRecordArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetDeskEventArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetDeviceArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetEventArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetExemptionArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetFeeArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetFileNodeArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetLetterArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetMagicLinkSessionArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetMembershipArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetPublicLibraryArgs = {
  slug?: InputMaybe<Scalars['String']['input']>;
};


export type QueryGetPublicPortalConfigArgs = {
  slug?: InputMaybe<Scalars['String']['input']>;
};


export type QueryGetPublicRequestStatusArgs = {
  displayId: Scalars['String']['input'];
  requesterEmail: Scalars['String']['input'];
  slug?: InputMaybe<Scalars['String']['input']>;
};


export type QueryGetReleasePackageArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetRequestArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetRequesterArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetSuggestionArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetTenantArgs = {
  id: Scalars['ID']['input'];
};


export type QueryGetWorkOrderArgs = {
  id: Scalars['ID']['input'];
};


export type QueryListAnnouncementsArgs = {
  filter?: InputMaybe<ModelAnnouncementFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListAppealsArgs = {
  filter?: InputMaybe<ModelAppealFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListCannedResponsesArgs = {
  filter?: InputMaybe<ModelCannedResponseFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListCoverageRulesArgs = {
  filter?: InputMaybe<ModelCoverageRuleFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListDepartmentsArgs = {
  filter?: InputMaybe<ModelDepartmentFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListDeptRecordsArgs = {
  filter?: InputMaybe<ModelDeptRecordFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListDeskEventsArgs = {
  filter?: InputMaybe<ModelDeskEventFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListDevicesArgs = {
  filter?: InputMaybe<ModelDeviceFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListEventsArgs = {
  filter?: InputMaybe<ModelEventFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListEventsByRequestArgs = {
  filter?: InputMaybe<ModelEventFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
  occurredAt?: InputMaybe<ModelStringKeyConditionInput>;
  requestId: Scalars['ID']['input'];
  sortDirection?: InputMaybe<ModelSortDirection>;
};


export type QueryListEventsByTenantArgs = {
  filter?: InputMaybe<ModelEventFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
  occurredAt?: InputMaybe<ModelStringKeyConditionInput>;
  sortDirection?: InputMaybe<ModelSortDirection>;
  tenantId: Scalars['ID']['input'];
};


export type QueryListExemptionsArgs = {
  filter?: InputMaybe<ModelExemptionFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListFeesArgs = {
  filter?: InputMaybe<ModelFeeFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListFeesByRequestArgs = {
  filter?: InputMaybe<ModelFeeFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
  requestId: Scalars['ID']['input'];
  sortDirection?: InputMaybe<ModelSortDirection>;
};


export type QueryListFeesByTenantArgs = {
  filter?: InputMaybe<ModelFeeFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
  sortDirection?: InputMaybe<ModelSortDirection>;
  tenantId: Scalars['ID']['input'];
};


export type QueryListFileNodesArgs = {
  filter?: InputMaybe<ModelFileNodeFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListLettersArgs = {
  filter?: InputMaybe<ModelLetterFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListMagicLinkSessionsArgs = {
  filter?: InputMaybe<ModelMagicLinkSessionFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListMembershipByUserIdArgs = {
  filter?: InputMaybe<ModelMembershipFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
  sortDirection?: InputMaybe<ModelSortDirection>;
  userId: Scalars['String']['input'];
};


export type QueryListMembershipsArgs = {
  filter?: InputMaybe<ModelMembershipFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListReleasePackagesArgs = {
  filter?: InputMaybe<ModelReleasePackageFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListReleasesByRequestArgs = {
  filter?: InputMaybe<ModelReleasePackageFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
  requestId: Scalars['ID']['input'];
  sortDirection?: InputMaybe<ModelSortDirection>;
};


export type QueryListRequestersArgs = {
  filter?: InputMaybe<ModelRequesterFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListRequestsArgs = {
  filter?: InputMaybe<ModelRequestFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListRequestsByRequesterArgs = {
  arrivalAt?: InputMaybe<ModelStringKeyConditionInput>;
  filter?: InputMaybe<ModelRequestFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
  requesterId: Scalars['ID']['input'];
  sortDirection?: InputMaybe<ModelSortDirection>;
};


export type QueryListSuggestionsArgs = {
  filter?: InputMaybe<ModelSuggestionFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListTenantsArgs = {
  filter?: InputMaybe<ModelTenantFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QueryListWorkOrdersArgs = {
  filter?: InputMaybe<ModelWorkOrderFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
};


export type QuerySearchRequestFilesArgs = {
  requestId: Scalars['ID']['input'];
  term: Scalars['String']['input'];
};

export type ReleasePackage = {
  createdAt: Scalars['AWSDateTime']['output'];
  deliveredTo?: Maybe<Scalars['String']['output']>;
  downloadCount?: Maybe<Scalars['Int']['output']>;
  expiresAt?: Maybe<Scalars['AWSDateTime']['output']>;
  fileCount?: Maybe<Scalars['Int']['output']>;
  id: Scalars['ID']['output'];
  lastDownloadedAt?: Maybe<Scalars['AWSDateTime']['output']>;
  publishedToLibrary?: Maybe<Scalars['Boolean']['output']>;
  requestId: Scalars['ID']['output'];
  revokedAt?: Maybe<Scalars['AWSDateTime']['output']>;
  sentAt?: Maybe<Scalars['AWSDateTime']['output']>;
  status?: Maybe<Scalars['String']['output']>;
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type Request = {
  appealWindowEnds?: Maybe<Scalars['AWSDate']['output']>;
  appealed?: Maybe<Scalars['Boolean']['output']>;
  appeals?: Maybe<ModelAppealConnection>;
  arrivalAt?: Maybe<Scalars['AWSDateTime']['output']>;
  assignedRao?: Maybe<Scalars['String']['output']>;
  campaignGroupId?: Maybe<Scalars['String']['output']>;
  campaignRole?: Maybe<Scalars['String']['output']>;
  channel?: Maybe<Scalars['String']['output']>;
  clockEventsJson?: Maybe<Scalars['AWSJSON']['output']>;
  clockStateJson?: Maybe<Scalars['AWSJSON']['output']>;
  clockVersion?: Maybe<Scalars['Int']['output']>;
  closedAt?: Maybe<Scalars['AWSDateTime']['output']>;
  createdAt: Scalars['AWSDateTime']['output'];
  customFieldsJson?: Maybe<Scalars['AWSJSON']['output']>;
  deemedReceiptDate?: Maybe<Scalars['AWSDate']['output']>;
  displayId?: Maybe<Scalars['String']['output']>;
  id: Scalars['ID']['output'];
  initialResponseDue?: Maybe<Scalars['AWSDate']['output']>;
  legalHold?: Maybe<Scalars['Boolean']['output']>;
  requesterEmail?: Maybe<Scalars['String']['output']>;
  requesterId?: Maybe<Scalars['ID']['output']>;
  requesterName: Scalars['String']['output'];
  requesterType?: Maybe<Scalars['String']['output']>;
  sourceText?: Maybe<Scalars['String']['output']>;
  status?: Maybe<Scalars['String']['output']>;
  substantiveResponseDue?: Maybe<Scalars['AWSDate']['output']>;
  tenantId: Scalars['ID']['output'];
  updatedAt: Scalars['AWSDateTime']['output'];
  workOrders?: Maybe<ModelWorkOrderConnection>;
};


export type RequestAppealsArgs = {
  filter?: InputMaybe<ModelAppealFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
  sortDirection?: InputMaybe<ModelSortDirection>;
};


export type RequestWorkOrdersArgs = {
  filter?: InputMaybe<ModelWorkOrderFilterInput>;
  limit?: InputMaybe<Scalars['Int']['input']>;
  nextToken?: InputMaybe<Scalars['String']['input']>;
  sortDirection?: InputMaybe<ModelSortDirection>;
};

export type Requester = {
  createdAt: Scalars['AWSDateTime']['output'];
  displayName?: Maybe<Scalars['String']['output']>;
  email?: Maybe<Scalars['String']['output']>;
  id: Scalars['ID']['output'];
  lastRequestAt?: Maybe<Scalars['AWSDateTime']['output']>;
  notes?: Maybe<Scalars['String']['output']>;
  organization?: Maybe<Scalars['String']['output']>;
  phone?: Maybe<Scalars['String']['output']>;
  requestCount?: Maybe<Scalars['Int']['output']>;
  requesterType?: Maybe<Scalars['String']['output']>;
  tenantId: Scalars['ID']['output'];
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type Subscription = {
  onCreateDeskEvent?: Maybe<DeskEvent>;
};


export type SubscriptionOnCreateDeskEventArgs = {
  filter?: InputMaybe<ModelSubscriptionDeskEventFilterInput>;
};

export type Suggestion = {
  contentJson?: Maybe<Scalars['AWSJSON']['output']>;
  createdAt: Scalars['AWSDateTime']['output'];
  id: Scalars['ID']['output'];
  kind: Scalars['String']['output'];
  provenanceJson?: Maybe<Scalars['AWSJSON']['output']>;
  requestId?: Maybe<Scalars['ID']['output']>;
  state?: Maybe<Scalars['String']['output']>;
  targetId?: Maybe<Scalars['ID']['output']>;
  targetKind?: Maybe<Scalars['String']['output']>;
  updatedAt: Scalars['AWSDateTime']['output'];
};

export type Tenant = {
  aiConfigJson?: Maybe<Scalars['AWSJSON']['output']>;
  businessHoursClose?: Maybe<Scalars['String']['output']>;
  businessHoursOpen?: Maybe<Scalars['String']['output']>;
  byoBucket?: Maybe<Scalars['String']['output']>;
  byoBucketRegion?: Maybe<Scalars['String']['output']>;
  byoConnectionCheckedAt?: Maybe<Scalars['AWSDateTime']['output']>;
  byoConnectionStatus?: Maybe<Scalars['String']['output']>;
  byoExternalId?: Maybe<Scalars['String']['output']>;
  byoRoleArn?: Maybe<Scalars['String']['output']>;
  byoTavrimoAccountId?: Maybe<Scalars['String']['output']>;
  closureDays?: Maybe<Array<Maybe<Scalars['String']['output']>>>;
  createdAt: Scalars['AWSDateTime']['output'];
  custodyMode?: Maybe<Scalars['String']['output']>;
  customDomainStateJson?: Maybe<Scalars['AWSJSON']['output']>;
  entraConnectionCheckedAt?: Maybe<Scalars['AWSDateTime']['output']>;
  entraConnectionStatus?: Maybe<Scalars['String']['output']>;
  entraIdpProviderName?: Maybe<Scalars['String']['output']>;
  entraSecretExpiresAt?: Maybe<Scalars['AWSDateTime']['output']>;
  entraSsoJson?: Maybe<Scalars['AWSJSON']['output']>;
  escalationChainJson?: Maybe<Scalars['AWSJSON']['output']>;
  feeScheduleJson?: Maybe<Scalars['AWSJSON']['output']>;
  holidayTogglesJson?: Maybe<Scalars['AWSJSON']['output']>;
  id: Scalars['ID']['output'];
  intakeFieldsJson?: Maybe<Scalars['AWSJSON']['output']>;
  legalHold?: Maybe<Scalars['Boolean']['output']>;
  letterheadJson?: Maybe<Scalars['AWSJSON']['output']>;
  letterheadLogoJson?: Maybe<Scalars['AWSJSON']['output']>;
  name: Scalars['String']['output'];
  portalBrandingJson?: Maybe<Scalars['AWSJSON']['output']>;
  reminderApproachingDays?: Maybe<Scalars['Int']['output']>;
  requesterStatusPageEnabled?: Maybe<Scalars['Boolean']['output']>;
  requireMfa?: Maybe<Scalars['Boolean']['output']>;
  retentionDays?: Maybe<Scalars['String']['output']>;
  reviewEverythingDefault?: Maybe<Scalars['Boolean']['output']>;
  setupProgressJson?: Maybe<Scalars['AWSJSON']['output']>;
  siblingReadRestricted?: Maybe<Scalars['Boolean']['output']>;
  slug?: Maybe<Scalars['String']['output']>;
  stateCopyEmail?: Maybe<Scalars['String']['output']>;
  statutePackId?: Maybe<Scalars['String']['output']>;
  statutePackVersion?: Maybe<Scalars['String']['output']>;
  supportedPreviewTypesJson?: Maybe<Scalars['AWSJSON']['output']>;
  timezone?: Maybe<Scalars['String']['output']>;
  updatedAt: Scalars['AWSDateTime']['output'];
  viewAsConsentJson?: Maybe<Scalars['AWSJSON']['output']>;
};

export type UpdateAnnouncementInput = {
  createdAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  expiresAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  id: Scalars['ID']['input'];
  message?: InputMaybe<Scalars['String']['input']>;
  severity?: InputMaybe<Scalars['String']['input']>;
  title?: InputMaybe<Scalars['String']['input']>;
};

export type UpdateAppealInput = {
  appellant?: InputMaybe<Scalars['String']['input']>;
  basisText?: InputMaybe<Scalars['String']['input']>;
  contested?: InputMaybe<Scalars['String']['input']>;
  coogAppealSentAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  coogDeterminationSentAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  determinationKind?: InputMaybe<Scalars['String']['input']>;
  determinationReason?: InputMaybe<Scalars['String']['input']>;
  determinedAt?: InputMaybe<Scalars['AWSDate']['input']>;
  id: Scalars['ID']['input'];
  receivedAt?: InputMaybe<Scalars['AWSDate']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  status?: InputMaybe<Scalars['String']['input']>;
  tenantId?: InputMaybe<Scalars['ID']['input']>;
};

export type UpdateCannedResponseInput = {
  active?: InputMaybe<Scalars['Boolean']['input']>;
  body?: InputMaybe<Scalars['String']['input']>;
  category?: InputMaybe<Scalars['String']['input']>;
  id: Scalars['ID']['input'];
  order?: InputMaybe<Scalars['Int']['input']>;
  sourceDefaultKey?: InputMaybe<Scalars['String']['input']>;
  tenantId?: InputMaybe<Scalars['ID']['input']>;
  title?: InputMaybe<Scalars['String']['input']>;
};

export type UpdateCoverageRuleInput = {
  designeeUserId?: InputMaybe<Scalars['String']['input']>;
  fromDate?: InputMaybe<Scalars['AWSDate']['input']>;
  id: Scalars['ID']['input'];
  tenantId?: InputMaybe<Scalars['ID']['input']>;
  toDate?: InputMaybe<Scalars['AWSDate']['input']>;
  userId?: InputMaybe<Scalars['String']['input']>;
};

export type UpdateDepartmentInput = {
  id: Scalars['ID']['input'];
  intakeEmail?: InputMaybe<Scalars['String']['input']>;
  name?: InputMaybe<Scalars['String']['input']>;
  slug?: InputMaybe<Scalars['String']['input']>;
  tenantId?: InputMaybe<Scalars['ID']['input']>;
};

export type UpdateDeptRecordInput = {
  deptId?: InputMaybe<Scalars['ID']['input']>;
  id: Scalars['ID']['input'];
  keywords?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  name?: InputMaybe<Scalars['String']['input']>;
  retention?: InputMaybe<Scalars['String']['input']>;
  system?: InputMaybe<Scalars['String']['input']>;
  tenantId?: InputMaybe<Scalars['ID']['input']>;
};

export type UpdateDeskEventInput = {
  actor?: InputMaybe<Scalars['String']['input']>;
  appealId?: InputMaybe<Scalars['ID']['input']>;
  deepLink?: InputMaybe<Scalars['String']['input']>;
  fileNodeId?: InputMaybe<Scalars['ID']['input']>;
  id: Scalars['ID']['input'];
  occurredAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  payloadJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  tenantId?: InputMaybe<Scalars['ID']['input']>;
  type?: InputMaybe<Scalars['String']['input']>;
  workOrderId?: InputMaybe<Scalars['ID']['input']>;
};

export type UpdateDeviceInput = {
  distinctUsersSeen?: InputMaybe<Scalars['Int']['input']>;
  id: Scalars['ID']['input'];
  installScope?: InputMaybe<Scalars['String']['input']>;
  label?: InputMaybe<Scalars['String']['input']>;
  lastSeen?: InputMaybe<Scalars['AWSDateTime']['input']>;
  registeredBy?: InputMaybe<Scalars['String']['input']>;
  revoked?: InputMaybe<Scalars['Boolean']['input']>;
  revokedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  revokedBy?: InputMaybe<Scalars['String']['input']>;
};

export type UpdateEventInput = {
  actor?: InputMaybe<Scalars['String']['input']>;
  appealId?: InputMaybe<Scalars['ID']['input']>;
  fileNodeId?: InputMaybe<Scalars['ID']['input']>;
  id: Scalars['ID']['input'];
  occurredAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  payloadJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  tenantId?: InputMaybe<Scalars['ID']['input']>;
  type?: InputMaybe<Scalars['String']['input']>;
  workOrderId?: InputMaybe<Scalars['ID']['input']>;
};

export type UpdateExemptionInput = {
  active?: InputMaybe<Scalars['Boolean']['input']>;
  citation?: InputMaybe<Scalars['String']['input']>;
  id: Scalars['ID']['input'];
  label?: InputMaybe<Scalars['String']['input']>;
  letterParagraph?: InputMaybe<Scalars['String']['input']>;
  notes?: InputMaybe<Scalars['String']['input']>;
};

export type UpdateFeeInput = {
  amountCents?: InputMaybe<Scalars['Int']['input']>;
  demandedAt?: InputMaybe<Scalars['AWSDate']['input']>;
  id: Scalars['ID']['input'];
  lineItemsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  note?: InputMaybe<Scalars['String']['input']>;
  paidAt?: InputMaybe<Scalars['AWSDate']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  status?: InputMaybe<Scalars['String']['input']>;
  tenantId?: InputMaybe<Scalars['ID']['input']>;
};

export type UpdateFileNodeInput = {
  channel?: InputMaybe<Scalars['String']['input']>;
  containerChildCount?: InputMaybe<Scalars['Int']['input']>;
  containerError?: InputMaybe<Scalars['String']['input']>;
  containerItemKind?: InputMaybe<Scalars['String']['input']>;
  containerState?: InputMaybe<Scalars['String']['input']>;
  containsExempt?: InputMaybe<Scalars['Boolean']['input']>;
  contentHash?: InputMaybe<Scalars['String']['input']>;
  contentType?: InputMaybe<Scalars['String']['input']>;
  createdAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  decidedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  decidedBy?: InputMaybe<Scalars['String']['input']>;
  exemptions?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  externalRefJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  id: Scalars['ID']['input'];
  legalHold?: InputMaybe<Scalars['Boolean']['input']>;
  legalReview?: InputMaybe<Scalars['Boolean']['input']>;
  name?: InputMaybe<Scalars['String']['input']>;
  pairedOriginalId?: InputMaybe<Scalars['ID']['input']>;
  pairedRedactedId?: InputMaybe<Scalars['ID']['input']>;
  parentFileId?: InputMaybe<Scalars['ID']['input']>;
  piiReview?: InputMaybe<Scalars['Boolean']['input']>;
  purgedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  reopenedByAppealId?: InputMaybe<Scalars['ID']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  scanState?: InputMaybe<Scalars['String']['input']>;
  size?: InputMaybe<Scalars['Int']['input']>;
  state?: InputMaybe<Scalars['String']['input']>;
  threadMetaJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  uploadedBy?: InputMaybe<Scalars['String']['input']>;
  workOrderId?: InputMaybe<Scalars['ID']['input']>;
};

export type UpdateLetterInput = {
  body?: InputMaybe<Scalars['String']['input']>;
  channel?: InputMaybe<Scalars['String']['input']>;
  id: Scalars['ID']['input'];
  kind?: InputMaybe<Scalars['String']['input']>;
  recipientName?: InputMaybe<Scalars['String']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  sentAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  subject?: InputMaybe<Scalars['String']['input']>;
};

export type UpdateMagicLinkSessionInput = {
  appealId?: InputMaybe<Scalars['ID']['input']>;
  email?: InputMaybe<Scalars['String']['input']>;
  id: Scalars['ID']['input'];
  status?: InputMaybe<Scalars['String']['input']>;
};

export type UpdateMembershipInput = {
  deptScope?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  desktopNotifications?: InputMaybe<Scalars['Boolean']['input']>;
  displayName?: InputMaybe<Scalars['String']['input']>;
  email?: InputMaybe<Scalars['String']['input']>;
  emailNotifications?: InputMaybe<Scalars['Boolean']['input']>;
  id: Scalars['ID']['input'];
  morningDigest?: InputMaybe<Scalars['Boolean']['input']>;
  quietHoursEnd?: InputMaybe<Scalars['String']['input']>;
  quietHoursStart?: InputMaybe<Scalars['String']['input']>;
  quietHoursTz?: InputMaybe<Scalars['String']['input']>;
  roles?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  status?: InputMaybe<Scalars['String']['input']>;
  tenantId?: InputMaybe<Scalars['ID']['input']>;
  userId?: InputMaybe<Scalars['String']['input']>;
};

export type UpdateReleasePackageInput = {
  deliveredTo?: InputMaybe<Scalars['String']['input']>;
  downloadCount?: InputMaybe<Scalars['Int']['input']>;
  expiresAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  fileCount?: InputMaybe<Scalars['Int']['input']>;
  id: Scalars['ID']['input'];
  lastDownloadedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  publishedToLibrary?: InputMaybe<Scalars['Boolean']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  revokedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  sentAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  status?: InputMaybe<Scalars['String']['input']>;
};

export type UpdateRequestInput = {
  appealWindowEnds?: InputMaybe<Scalars['AWSDate']['input']>;
  appealed?: InputMaybe<Scalars['Boolean']['input']>;
  arrivalAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  assignedRao?: InputMaybe<Scalars['String']['input']>;
  campaignGroupId?: InputMaybe<Scalars['String']['input']>;
  campaignRole?: InputMaybe<Scalars['String']['input']>;
  channel?: InputMaybe<Scalars['String']['input']>;
  clockEventsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  clockStateJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  clockVersion?: InputMaybe<Scalars['Int']['input']>;
  closedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  customFieldsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  deemedReceiptDate?: InputMaybe<Scalars['AWSDate']['input']>;
  displayId?: InputMaybe<Scalars['String']['input']>;
  id: Scalars['ID']['input'];
  initialResponseDue?: InputMaybe<Scalars['AWSDate']['input']>;
  legalHold?: InputMaybe<Scalars['Boolean']['input']>;
  requesterEmail?: InputMaybe<Scalars['String']['input']>;
  requesterId?: InputMaybe<Scalars['ID']['input']>;
  requesterName?: InputMaybe<Scalars['String']['input']>;
  requesterType?: InputMaybe<Scalars['String']['input']>;
  sourceText?: InputMaybe<Scalars['String']['input']>;
  status?: InputMaybe<Scalars['String']['input']>;
  substantiveResponseDue?: InputMaybe<Scalars['AWSDate']['input']>;
  tenantId?: InputMaybe<Scalars['ID']['input']>;
};

export type UpdateRequesterInput = {
  displayName?: InputMaybe<Scalars['String']['input']>;
  email?: InputMaybe<Scalars['String']['input']>;
  id: Scalars['ID']['input'];
  lastRequestAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  notes?: InputMaybe<Scalars['String']['input']>;
  organization?: InputMaybe<Scalars['String']['input']>;
  phone?: InputMaybe<Scalars['String']['input']>;
  requestCount?: InputMaybe<Scalars['Int']['input']>;
  requesterType?: InputMaybe<Scalars['String']['input']>;
  tenantId?: InputMaybe<Scalars['ID']['input']>;
};

export type UpdateSuggestionInput = {
  contentJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  id: Scalars['ID']['input'];
  kind?: InputMaybe<Scalars['String']['input']>;
  provenanceJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  state?: InputMaybe<Scalars['String']['input']>;
  targetId?: InputMaybe<Scalars['ID']['input']>;
  targetKind?: InputMaybe<Scalars['String']['input']>;
};

export type UpdateTenantInput = {
  aiConfigJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  businessHoursClose?: InputMaybe<Scalars['String']['input']>;
  businessHoursOpen?: InputMaybe<Scalars['String']['input']>;
  byoBucket?: InputMaybe<Scalars['String']['input']>;
  byoBucketRegion?: InputMaybe<Scalars['String']['input']>;
  byoConnectionCheckedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  byoConnectionStatus?: InputMaybe<Scalars['String']['input']>;
  byoExternalId?: InputMaybe<Scalars['String']['input']>;
  byoRoleArn?: InputMaybe<Scalars['String']['input']>;
  byoTavrimoAccountId?: InputMaybe<Scalars['String']['input']>;
  closureDays?: InputMaybe<Array<InputMaybe<Scalars['String']['input']>>>;
  custodyMode?: InputMaybe<Scalars['String']['input']>;
  customDomainStateJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  entraConnectionCheckedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  entraConnectionStatus?: InputMaybe<Scalars['String']['input']>;
  entraIdpProviderName?: InputMaybe<Scalars['String']['input']>;
  entraSecretExpiresAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  entraSsoJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  escalationChainJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  feeScheduleJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  holidayTogglesJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  id: Scalars['ID']['input'];
  intakeFieldsJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  legalHold?: InputMaybe<Scalars['Boolean']['input']>;
  letterheadJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  letterheadLogoJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  name?: InputMaybe<Scalars['String']['input']>;
  portalBrandingJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  reminderApproachingDays?: InputMaybe<Scalars['Int']['input']>;
  requesterStatusPageEnabled?: InputMaybe<Scalars['Boolean']['input']>;
  requireMfa?: InputMaybe<Scalars['Boolean']['input']>;
  retentionDays?: InputMaybe<Scalars['String']['input']>;
  reviewEverythingDefault?: InputMaybe<Scalars['Boolean']['input']>;
  setupProgressJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  siblingReadRestricted?: InputMaybe<Scalars['Boolean']['input']>;
  slug?: InputMaybe<Scalars['String']['input']>;
  stateCopyEmail?: InputMaybe<Scalars['String']['input']>;
  statutePackId?: InputMaybe<Scalars['String']['input']>;
  statutePackVersion?: InputMaybe<Scalars['String']['input']>;
  supportedPreviewTypesJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  timezone?: InputMaybe<Scalars['String']['input']>;
  viewAsConsentJson?: InputMaybe<Scalars['AWSJSON']['input']>;
};

export type UpdateWorkOrderInput = {
  bounceReason?: InputMaybe<Scalars['String']['input']>;
  deptId?: InputMaybe<Scalars['ID']['input']>;
  id: Scalars['ID']['input'];
  internalDue?: InputMaybe<Scalars['AWSDate']['input']>;
  noResponsiveRecords?: InputMaybe<Scalars['Boolean']['input']>;
  recordsProvidedAttestation?: InputMaybe<Scalars['String']['input']>;
  requestId?: InputMaybe<Scalars['ID']['input']>;
  returnSpecInstructions?: InputMaybe<Scalars['String']['input']>;
  returnSpecJson?: InputMaybe<Scalars['AWSJSON']['input']>;
  sequence?: InputMaybe<Scalars['Int']['input']>;
  status?: InputMaybe<Scalars['String']['input']>;
  tenantId?: InputMaybe<Scalars['ID']['input']>;
  updatedAt?: InputMaybe<Scalars['AWSDateTime']['input']>;
  whereSearchedAttestation?: InputMaybe<Scalars['String']['input']>;
};

export type WorkOrder = {
  bounceReason?: Maybe<Scalars['String']['output']>;
  createdAt: Scalars['AWSDateTime']['output'];
  deptId: Scalars['ID']['output'];
  id: Scalars['ID']['output'];
  internalDue?: Maybe<Scalars['AWSDate']['output']>;
  noResponsiveRecords?: Maybe<Scalars['Boolean']['output']>;
  recordsProvidedAttestation?: Maybe<Scalars['String']['output']>;
  requestId: Scalars['ID']['output'];
  returnSpecInstructions?: Maybe<Scalars['String']['output']>;
  returnSpecJson?: Maybe<Scalars['AWSJSON']['output']>;
  sequence?: Maybe<Scalars['Int']['output']>;
  status?: Maybe<Scalars['String']['output']>;
  tenantId: Scalars['ID']['output'];
  updatedAt?: Maybe<Scalars['AWSDateTime']['output']>;
  whereSearchedAttestation?: Maybe<Scalars['String']['output']>;
};


/** Every stored record by name: its record type, field names, write inputs, filter, index lists and related lists. */
export type Models = {
  Tenant: {
    record: Tenant;
    fields: 'id' | 'name' | 'slug' | 'timezone' | 'businessHoursOpen' | 'businessHoursClose' | 'closureDays' | 'holidayTogglesJson' | 'statutePackId' | 'statutePackVersion' | 'custodyMode' | 'retentionDays' | 'legalHold' | 'siblingReadRestricted' | 'reviewEverythingDefault' | 'requesterStatusPageEnabled' | 'requireMfa' | 'reminderApproachingDays' | 'escalationChainJson' | 'intakeFieldsJson' | 'feeScheduleJson' | 'letterheadJson' | 'letterheadLogoJson' | 'portalBrandingJson' | 'supportedPreviewTypesJson' | 'aiConfigJson' | 'setupProgressJson' | 'entraSsoJson' | 'entraConnectionStatus' | 'entraIdpProviderName' | 'entraConnectionCheckedAt' | 'entraSecretExpiresAt' | 'byoBucket' | 'byoBucketRegion' | 'byoRoleArn' | 'byoExternalId' | 'byoTavrimoAccountId' | 'byoConnectionStatus' | 'byoConnectionCheckedAt' | 'customDomainStateJson' | 'viewAsConsentJson' | 'stateCopyEmail' | 'createdAt' | 'updatedAt';
    create: CreateTenantInput;
    update: UpdateTenantInput;
    filter: ModelTenantFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  Membership: {
    record: Membership;
    fields: 'id' | 'tenantId' | 'userId' | 'email' | 'displayName' | 'roles' | 'deptScope' | 'status' | 'emailNotifications' | 'desktopNotifications' | 'morningDigest' | 'quietHoursStart' | 'quietHoursEnd' | 'quietHoursTz' | 'createdAt' | 'updatedAt';
    create: CreateMembershipInput;
    update: UpdateMembershipInput;
    filter: ModelMembershipFilterInput;
    indexes: { listMembershipByUserId: { key: 'userId'; args: QueryListMembershipByUserIdArgs } };
    relations: Record<never, never>;
  };
  Department: {
    record: Department;
    fields: 'id' | 'tenantId' | 'name' | 'slug' | 'intakeEmail' | 'createdAt' | 'updatedAt';
    create: CreateDepartmentInput;
    update: UpdateDepartmentInput;
    filter: ModelDepartmentFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  DeptRecord: {
    record: DeptRecord;
    fields: 'id' | 'tenantId' | 'deptId' | 'name' | 'system' | 'retention' | 'keywords' | 'createdAt' | 'updatedAt';
    create: CreateDeptRecordInput;
    update: UpdateDeptRecordInput;
    filter: ModelDeptRecordFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  CoverageRule: {
    record: CoverageRule;
    fields: 'id' | 'tenantId' | 'userId' | 'designeeUserId' | 'fromDate' | 'toDate' | 'createdAt' | 'updatedAt';
    create: CreateCoverageRuleInput;
    update: UpdateCoverageRuleInput;
    filter: ModelCoverageRuleFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  Device: {
    record: Device;
    fields: 'id' | 'label' | 'registeredBy' | 'installScope' | 'distinctUsersSeen' | 'lastSeen' | 'revoked' | 'revokedAt' | 'revokedBy' | 'createdAt' | 'updatedAt';
    create: CreateDeviceInput;
    update: UpdateDeviceInput;
    filter: ModelDeviceFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  Request: {
    record: Omit<Request, 'workOrders' | 'appeals'>;
    fields: 'id' | 'tenantId' | 'displayId' | 'status' | 'requesterName' | 'requesterEmail' | 'requesterType' | 'requesterId' | 'channel' | 'sourceText' | 'arrivalAt' | 'deemedReceiptDate' | 'initialResponseDue' | 'substantiveResponseDue' | 'appealWindowEnds' | 'clockStateJson' | 'clockEventsJson' | 'clockVersion' | 'appealed' | 'assignedRao' | 'customFieldsJson' | 'legalHold' | 'closedAt' | 'campaignGroupId' | 'campaignRole' | 'createdAt' | 'updatedAt';
    create: CreateRequestInput;
    update: UpdateRequestInput;
    filter: ModelRequestFilterInput;
    indexes: { listRequestsByRequester: { key: 'requesterId'; args: QueryListRequestsByRequesterArgs } };
    relations: { workOrders: 'WorkOrder'; appeals: 'Appeal' };
  };
  Requester: {
    record: Requester;
    fields: 'id' | 'tenantId' | 'email' | 'displayName' | 'requesterType' | 'organization' | 'phone' | 'notes' | 'requestCount' | 'lastRequestAt' | 'createdAt' | 'updatedAt';
    create: CreateRequesterInput;
    update: UpdateRequesterInput;
    filter: ModelRequesterFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  WorkOrder: {
    record: WorkOrder;
    fields: 'id' | 'tenantId' | 'requestId' | 'deptId' | 'sequence' | 'status' | 'internalDue' | 'returnSpecInstructions' | 'returnSpecJson' | 'noResponsiveRecords' | 'whereSearchedAttestation' | 'recordsProvidedAttestation' | 'bounceReason' | 'updatedAt' | 'createdAt';
    create: CreateWorkOrderInput;
    update: UpdateWorkOrderInput;
    filter: ModelWorkOrderFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  FileNode: {
    record: FileNode;
    fields: 'id' | 'requestId' | 'workOrderId' | 'name' | 'contentType' | 'size' | 'contentHash' | 'uploadedBy' | 'createdAt' | 'channel' | 'state' | 'exemptions' | 'decidedBy' | 'decidedAt' | 'pairedRedactedId' | 'pairedOriginalId' | 'parentFileId' | 'containerState' | 'containerError' | 'containerChildCount' | 'containerItemKind' | 'threadMetaJson' | 'piiReview' | 'legalReview' | 'containsExempt' | 'scanState' | 'legalHold' | 'purgedAt' | 'reopenedByAppealId' | 'externalRefJson' | 'updatedAt';
    create: never;
    update: UpdateFileNodeInput;
    filter: ModelFileNodeFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  Event: {
    record: Event;
    fields: 'id' | 'tenantId' | 'type' | 'occurredAt' | 'actor' | 'requestId' | 'workOrderId' | 'fileNodeId' | 'appealId' | 'payloadJson' | 'createdAt' | 'updatedAt';
    create: CreateEventInput;
    update: UpdateEventInput;
    filter: ModelEventFilterInput;
    indexes: { listEventsByTenant: { key: 'tenantId'; args: QueryListEventsByTenantArgs }; listEventsByRequest: { key: 'requestId'; args: QueryListEventsByRequestArgs } };
    relations: Record<never, never>;
  };
  DeskEvent: {
    record: DeskEvent;
    fields: 'id' | 'tenantId' | 'type' | 'occurredAt' | 'actor' | 'requestId' | 'workOrderId' | 'fileNodeId' | 'appealId' | 'deepLink' | 'payloadJson' | 'createdAt' | 'updatedAt';
    create: CreateDeskEventInput;
    update: UpdateDeskEventInput;
    filter: ModelDeskEventFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  Appeal: {
    record: Appeal;
    fields: 'id' | 'tenantId' | 'requestId' | 'receivedAt' | 'contested' | 'status' | 'appellant' | 'basisText' | 'determinationKind' | 'determinationReason' | 'determinedAt' | 'coogAppealSentAt' | 'coogDeterminationSentAt' | 'createdAt' | 'updatedAt';
    create: CreateAppealInput;
    update: UpdateAppealInput;
    filter: ModelAppealFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  Fee: {
    record: Fee;
    fields: 'id' | 'tenantId' | 'requestId' | 'lineItemsJson' | 'amountCents' | 'status' | 'note' | 'demandedAt' | 'paidAt' | 'createdAt' | 'updatedAt';
    create: CreateFeeInput;
    update: UpdateFeeInput;
    filter: ModelFeeFilterInput;
    indexes: { listFeesByTenant: { key: 'tenantId'; args: QueryListFeesByTenantArgs }; listFeesByRequest: { key: 'requestId'; args: QueryListFeesByRequestArgs } };
    relations: Record<never, never>;
  };
  ReleasePackage: {
    record: ReleasePackage;
    fields: 'id' | 'requestId' | 'status' | 'fileCount' | 'deliveredTo' | 'sentAt' | 'lastDownloadedAt' | 'expiresAt' | 'revokedAt' | 'downloadCount' | 'publishedToLibrary' | 'createdAt' | 'updatedAt';
    create: CreateReleasePackageInput;
    update: UpdateReleasePackageInput;
    filter: ModelReleasePackageFilterInput;
    indexes: { listReleasesByRequest: { key: 'requestId'; args: QueryListReleasesByRequestArgs } };
    relations: Record<never, never>;
  };
  Letter: {
    record: Letter;
    fields: 'id' | 'requestId' | 'kind' | 'subject' | 'body' | 'channel' | 'recipientName' | 'sentAt' | 'createdAt' | 'updatedAt';
    create: CreateLetterInput;
    update: UpdateLetterInput;
    filter: ModelLetterFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  CannedResponse: {
    record: CannedResponse;
    fields: 'id' | 'tenantId' | 'title' | 'body' | 'category' | 'active' | 'order' | 'sourceDefaultKey' | 'createdAt' | 'updatedAt';
    create: CreateCannedResponseInput;
    update: UpdateCannedResponseInput;
    filter: ModelCannedResponseFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  Exemption: {
    record: Exemption;
    fields: 'id' | 'label' | 'citation' | 'notes' | 'letterParagraph' | 'active' | 'createdAt' | 'updatedAt';
    create: CreateExemptionInput;
    update: UpdateExemptionInput;
    filter: ModelExemptionFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  Suggestion: {
    record: Suggestion;
    fields: 'id' | 'requestId' | 'kind' | 'state' | 'targetKind' | 'targetId' | 'contentJson' | 'provenanceJson' | 'createdAt' | 'updatedAt';
    create: CreateSuggestionInput;
    update: UpdateSuggestionInput;
    filter: ModelSuggestionFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  MagicLinkSession: {
    record: MagicLinkSession;
    fields: 'id' | 'appealId' | 'email' | 'status' | 'createdAt' | 'updatedAt';
    create: CreateMagicLinkSessionInput;
    update: UpdateMagicLinkSessionInput;
    filter: ModelMagicLinkSessionFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
  Announcement: {
    record: Announcement;
    fields: 'id' | 'severity' | 'title' | 'message' | 'expiresAt' | 'createdAt' | 'updatedAt';
    create: CreateAnnouncementInput;
    update: UpdateAnnouncementInput;
    filter: ModelAnnouncementFilterInput;
    indexes: Record<never, never>;
    relations: Record<never, never>;
  };
};

/** The custom queries, mutations and subscriptions the schema file declares, with their arguments and results. */
export type QueryOperations = {
  listActiveAnnouncements: { args: Record<string, never>; result: Query['listActiveAnnouncements'] };
  searchRequestFiles: { args: QuerySearchRequestFilesArgs; result: Query['searchRequestFiles'] };
  getPublicRequestStatus: { args: QueryGetPublicRequestStatusArgs; result: Query['getPublicRequestStatus'] };
  getPublicLibrary: { args: QueryGetPublicLibraryArgs; result: Query['getPublicLibrary'] };
  getPublicPortalConfig: { args: QueryGetPublicPortalConfigArgs; result: Query['getPublicPortalConfig'] };
};

export type MutationOperations = {
  allocateDisplayId: { args: MutationAllocateDisplayIdArgs; result: Mutation['allocateDisplayId'] };
  submitRequest: { args: MutationSubmitRequestArgs; result: Mutation['submitRequest'] };
  confirmIntakeDraft: { args: MutationConfirmIntakeDraftArgs; result: Mutation['confirmIntakeDraft'] };
  dismissIntakeDraft: { args: MutationDismissIntakeDraftArgs; result: Mutation['dismissIntakeDraft'] };
  extractIntakeDraft: { args: MutationExtractIntakeDraftArgs; result: Mutation['extractIntakeDraft'] };
  getIntakeOcrUploadUrl: { args: MutationGetIntakeOcrUploadUrlArgs; result: Mutation['getIntakeOcrUploadUrl'] };
  ocrIntakeArtifact: { args: MutationOcrIntakeArtifactArgs; result: Mutation['ocrIntakeArtifact'] };
  moveRequestStatus: { args: MutationMoveRequestStatusArgs; result: Mutation['moveRequestStatus'] };
  recordClockEvent: { args: MutationRecordClockEventArgs; result: Mutation['recordClockEvent'] };
  setRequestLegalHold: { args: MutationSetRequestLegalHoldArgs; result: Mutation['setRequestLegalHold'] };
  setTenantLegalHold: { args: MutationSetTenantLegalHoldArgs; result: Mutation['setTenantLegalHold'] };
  routeRequest: { args: MutationRouteRequestArgs; result: Mutation['routeRequest'] };
  autoRouteRequest: { args: MutationAutoRouteRequestArgs; result: Mutation['autoRouteRequest'] };
  undoAutoRoute: { args: MutationUndoAutoRouteArgs; result: Mutation['undoAutoRoute'] };
  assignRequest: { args: MutationAssignRequestArgs; result: Mutation['assignRequest'] };
  transitionWorkOrder: { args: MutationTransitionWorkOrderArgs; result: Mutation['transitionWorkOrder'] };
  createFileNode: { args: MutationCreateFileNodeArgs; result: Mutation['createFileNode'] };
  getFileUploadUrl: { args: MutationGetFileUploadUrlArgs; result: Mutation['getFileUploadUrl'] };
  transitionFileNode: { args: MutationTransitionFileNodeArgs; result: Mutation['transitionFileNode'] };
  setFileNodeFlags: { args: MutationSetFileNodeFlagsArgs; result: Mutation['setFileNodeFlags'] };
  setFileNodeLegalHold: { args: MutationSetFileNodeLegalHoldArgs; result: Mutation['setFileNodeLegalHold'] };
  rescanFile: { args: MutationRescanFileArgs; result: Mutation['rescanFile'] };
  reextractContainer: { args: MutationReextractContainerArgs; result: Mutation['reextractContainer'] };
  linkExternalEvidence: { args: MutationLinkExternalEvidenceArgs; result: Mutation['linkExternalEvidence'] };
  createRedactedArtifact: { args: MutationCreateRedactedArtifactArgs; result: Mutation['createRedactedArtifact'] };
  getRedactionSourceUrl: { args: MutationGetRedactionSourceUrlArgs; result: Mutation['getRedactionSourceUrl'] };
  getFileRenderUrl: { args: MutationGetFileRenderUrlArgs; result: Mutation['getFileRenderUrl'] };
  recoverOrphanedRedactionLock: { args: MutationRecoverOrphanedRedactionLockArgs; result: Mutation['recoverOrphanedRedactionLock'] };
  createPiiSuggestion: { args: MutationCreatePiiSuggestionArgs; result: Mutation['createPiiSuggestion'] };
  createExemptionSuggestion: { args: MutationCreateExemptionSuggestionArgs; result: Mutation['createExemptionSuggestion'] };
  decideSuggestion: { args: MutationDecideSuggestionArgs; result: Mutation['decideSuggestion'] };
  requeueOnAppeal: { args: MutationRequeueOnAppealArgs; result: Mutation['requeueOnAppeal'] };
  assembleReleasePackage: { args: MutationAssembleReleasePackageArgs; result: Mutation['assembleReleasePackage'] };
  markReleaseSent: { args: MutationMarkReleaseSentArgs; result: Mutation['markReleaseSent'] };
  sendReleaseLink: { args: MutationSendReleaseLinkArgs; result: Mutation['sendReleaseLink'] };
  getReleaseDownloadUrl: { args: MutationGetReleaseDownloadUrlArgs; result: Mutation['getReleaseDownloadUrl'] };
  publishToLibrary: { args: MutationPublishToLibraryArgs; result: Mutation['publishToLibrary'] };
  sendLetter: { args: MutationSendLetterArgs; result: Mutation['sendLetter'] };
  confirmCampaignMembership: { args: MutationConfirmCampaignMembershipArgs; result: Mutation['confirmCampaignMembership'] };
  removeCampaignMembership: { args: MutationRemoveCampaignMembershipArgs; result: Mutation['removeCampaignMembership'] };
  respondToGroupMember: { args: MutationRespondToGroupMemberArgs; result: Mutation['respondToGroupMember'] };
  revokeMagicLink: { args: MutationRevokeMagicLinkArgs; result: Mutation['revokeMagicLink'] };
  issueMagicLink: { args: MutationIssueMagicLinkArgs; result: Mutation['issueMagicLink'] };
  inviteUser: { args: MutationInviteUserArgs; result: Mutation['inviteUser'] };
  setMembership: { args: MutationSetMembershipArgs; result: Mutation['setMembership'] };
  submitDepartment: { args: MutationSubmitDepartmentArgs; result: Mutation['submitDepartment'] };
  registerDevice: { args: MutationRegisterDeviceArgs; result: Mutation['registerDevice'] };
  renameDevice: { args: MutationRenameDeviceArgs; result: Mutation['renameDevice'] };
  revokeDevice: { args: MutationRevokeDeviceArgs; result: Mutation['revokeDevice'] };
  updateMyNotificationPrefs: { args: MutationUpdateMyNotificationPrefsArgs; result: Mutation['updateMyNotificationPrefs'] };
  setCalendarFeed: { args: MutationSetCalendarFeedArgs; result: Mutation['setCalendarFeed'] };
  sendTestReminder: { args: Record<string, never>; result: Mutation['sendTestReminder'] };
  getBrandingUploadUrl: { args: MutationGetBrandingUploadUrlArgs; result: Mutation['getBrandingUploadUrl'] };
  setEntraSso: { args: MutationSetEntraSsoArgs; result: Mutation['setEntraSso'] };
  testEntraConnection: { args: Record<string, never>; result: Mutation['testEntraConnection'] };
  provisionByoExternalId: { args: Record<string, never>; result: Mutation['provisionByoExternalId'] };
  setByoCustody: { args: MutationSetByoCustodyArgs; result: Mutation['setByoCustody'] };
  requestCustomDomain: { args: MutationRequestCustomDomainArgs; result: Mutation['requestCustomDomain'] };
  verifyCustomDomain: { args: Record<string, never>; result: Mutation['verifyCustomDomain'] };
  grantViewAsConsent: { args: MutationGrantViewAsConsentArgs; result: Mutation['grantViewAsConsent'] };
  setStateCopyAddress: { args: MutationSetStateCopyAddressArgs; result: Mutation['setStateCopyAddress'] };
  updateBusinessCalendar: { args: MutationUpdateBusinessCalendarArgs; result: Mutation['updateBusinessCalendar'] };
  submitPublicRequest: { args: MutationSubmitPublicRequestArgs; result: Mutation['submitPublicRequest'] };
  getPublicReleaseDownload: { args: MutationGetPublicReleaseDownloadArgs; result: Mutation['getPublicReleaseDownload'] };
  getReleaseReview: { args: MutationGetReleaseReviewArgs; result: Mutation['getReleaseReview'] };
  magicLinkGuest: { args: MutationMagicLinkGuestArgs; result: Mutation['magicLinkGuest'] };
};

export type SubscriptionOperations = {
  onCreateDeskEvent: { args: SubscriptionOnCreateDeskEventArgs; result: Subscription['onCreateDeskEvent'] };
};
