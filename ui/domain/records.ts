/**
 * The backend records the interface reads and writes. Their shapes come from
 * the types generated from the data service's schema (`npm run codegen`);
 * here they only narrow text fields to the vocabularies the domain knows,
 * keeping the schema's nullability: a field the schema leaves nullable may
 * be absent or null, and both mean "not set". Dates are `YYYY-MM-DD` text and
 * instants ISO 8601 text as they arrive on the wire; parse them
 * (`parseCalendarDate`) before computing with them. Fields whose names end
 * in `Json` hold a JSON document as text or already parsed.
 */
import type { Models } from './generated/schema-types';
import type {
  AnnouncementSeverity,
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
} from './vocabularies';

/** `YYYY-MM-DD` as stored. */
export type DateText = string;
/** ISO 8601 instant with an offset, as stored. */
export type InstantText = string;
/** A JSON document: text, or a value the data client already parsed. */
export type JsonField = unknown;
/** A vocabulary value; unknown values from the backend are kept as text. */
export type Vocab<T extends string> = T | (string & {});

/** The name of a stored record. */
export type ModelName = keyof Models;
/** A stored record exactly as the schema declares it (relation fields left out). */
export type StoredRecord<M extends ModelName> = Models[M]['record'];

/**
 * `R` with some fields narrowed to the types in `N`; each field keeps the
 * schema's optionality and nullability.
 */
type Narrow<R, N extends { [K in keyof N]: K extends keyof R ? NonNullable<R[K]> : never }> = {
  [K in keyof R]: K extends keyof N ? N[K] | Extract<R[K], null | undefined> : R[K];
};
type VocabList<T extends string> = (Vocab<T> | null)[];

export type Tenant = Narrow<
  StoredRecord<'Tenant'>,
  { custodyMode: Vocab<CustodyMode>; retentionDays: Vocab<RetentionDays> }
>;
export type Membership = Narrow<
  StoredRecord<'Membership'>,
  { roles: VocabList<Role>; status: Vocab<MembershipStatus> }
>;
export type Department = StoredRecord<'Department'>;
export type DeptRecord = StoredRecord<'DeptRecord'>;
export type CoverageRule = StoredRecord<'CoverageRule'>;
export type Device = StoredRecord<'Device'>;
export type Request = Narrow<
  StoredRecord<'Request'>,
  {
    status: Vocab<RequestStatus>;
    requesterType: Vocab<RequesterType>;
    channel: Vocab<Channel>;
    campaignRole: Vocab<CampaignRole>;
  }
>;
export type Requester = Narrow<StoredRecord<'Requester'>, { requesterType: Vocab<RequesterType> }>;
export type WorkOrder = Narrow<StoredRecord<'WorkOrder'>, { status: Vocab<WorkOrderStatus> }>;
export type FileNode = Narrow<
  StoredRecord<'FileNode'>,
  {
    state: Vocab<FileState>;
    scanState: Vocab<ScanState>;
    containerItemKind: Vocab<'message' | 'attachment'>;
  }
>;
/** An audit-trail entry, written by the backend. */
export type Event = StoredRecord<'Event'>;
export type Appeal = Narrow<
  StoredRecord<'Appeal'>,
  {
    contested: Vocab<AppealContested>;
    status: Vocab<AppealStatus>;
    determinationKind: Vocab<'affirmed' | 'reversed' | 'partial'>;
  }
>;
export type Fee = Narrow<StoredRecord<'Fee'>, { status: Vocab<FeeStatus> }>;
export type ReleasePackage = Narrow<
  StoredRecord<'ReleasePackage'>,
  { status: Vocab<ReleaseStatus> }
>;
export type Letter = Narrow<StoredRecord<'Letter'>, { kind: Vocab<LetterKind> }>;
export type CannedResponse = StoredRecord<'CannedResponse'>;
/** An agency-authored exemption. */
export type Exemption = StoredRecord<'Exemption'>;
export type Suggestion = Narrow<
  StoredRecord<'Suggestion'>,
  { kind: Vocab<SuggestionKind>; state: Vocab<'open' | 'accepted' | 'dismissed'> }
>;
export type MagicLinkSession = Narrow<
  StoredRecord<'MagicLinkSession'>,
  { status: Vocab<'issued' | 'bound'> }
>;
export type Announcement = Narrow<
  StoredRecord<'Announcement'>,
  { severity: Vocab<AnnouncementSeverity> }
>;

/** The fields of a desk event that the event bus hands on. */
export type DeskEventField =
  | 'id'
  | 'type'
  | 'occurredAt'
  | 'actor'
  | 'requestId'
  | 'workOrderId'
  | 'fileNodeId'
  | 'appealId'
  | 'deepLink'
  | 'payloadJson';

/**
 * A live notification pushed to signed-in desks, as the event bus hands it
 * on. Pushed items are read leniently: every field but `type` may be
 * missing from one, and is then absent or null.
 */
export type DeskEvent = Pick<StoredRecord<'DeskEvent'>, 'type'> & {
  [K in Exclude<DeskEventField, 'type'>]?: NonNullable<StoredRecord<'DeskEvent'>[K]> | null;
};

/** The records whose fields the domain narrows. */
type NarrowedRecords = {
  Tenant: Tenant;
  Membership: Membership;
  Request: Request;
  Requester: Requester;
  WorkOrder: WorkOrder;
  FileNode: FileNode;
  Appeal: Appeal;
  Fee: Fee;
  ReleasePackage: ReleasePackage;
  Letter: Letter;
  Suggestion: Suggestion;
  MagicLinkSession: MagicLinkSession;
  Announcement: Announcement;
};

/** The interface's type for each stored record, by name. */
export type RecordTypes = {
  [M in ModelName]: M extends keyof NarrowedRecords ? NarrowedRecords[M] : StoredRecord<M>;
};
