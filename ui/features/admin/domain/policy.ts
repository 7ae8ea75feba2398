/**
 * Agency policy domains edited on the Settings section: the draft built from
 * the Tenant record, each domain's payload with its checks, and whether a
 * domain has unsaved changes. Each domain saves on its own.
 */
import { UserFacingError } from '../../../shared/data/errors';
import { readFeeSchedule, type FeeSchedule } from '../../../domain/fees';
import {
  letterheadPayload,
  portalPayload,
  readBrandingImage,
  readLetterhead,
  readPortalDraft,
  type BrandingImage,
  type LetterheadDraft,
  type PortalDraft,
} from './branding';
import {
  editorQuestions,
  intakeFieldsPayload,
  storedQuestions,
  type EditorQuestion,
} from './intake-questions';

export type PolicyDomain =
  | 'requestTree'
  | 'custody'
  | 'review'
  | 'reminders'
  | 'fees'
  | 'escalation'
  | 'intake'
  | 'preview'
  | 'letterhead'
  | 'portal';

export const DOMAIN_LABELS: Record<PolicyDomain, string> = {
  requestTree: 'Departments',
  custody: 'File storage',
  review: 'Review & requester',
  reminders: 'Reminders',
  fees: 'Fees',
  escalation: 'Late-request notices',
  intake: 'Request form',
  preview: 'File preview',
  letterhead: 'Letterhead',
  portal: 'Public portal',
};

export interface EscalationTier {
  overdueDays: number;
  roles: string[];
  ccSupervisor: boolean;
}

/** Fee inputs as the administrator types them: dollars, and hours. */
export interface FeeDraft {
  copyPerPage: string;
  laborPerHour: string;
  postagePerItem: string;
  waiverThreshold: string;
  laborFreeHours: string;
}

export interface PolicyDraft {
  id: string;
  siblingReadRestricted: boolean;
  custodyMode: string;
  retentionDays: string;
  reviewEverythingDefault: boolean;
  requesterStatusPageEnabled: boolean;
  requireMfa: boolean;
  reminderApproachingDays: string;
  feePolicy: FeeDraft;
  escalationTiers: EscalationTier[];
  escalationRepeatDays: string;
  supportedPreviewTypes: string[];
  intakeFields: EditorQuestion[];
  /** Keys of the questions as loaded: a saved question keeps its key when relabelled. */
  savedQuestionKeys: string[];
  letterhead: LetterheadDraft;
  letterheadLogo: BrandingImage | null;
  portalBranding: PortalDraft;
}

export const DOMAIN_FIELDS: Record<PolicyDomain, (keyof PolicyDraft)[]> = {
  requestTree: ['siblingReadRestricted'],
  custody: ['custodyMode', 'retentionDays'],
  review: ['reviewEverythingDefault', 'requesterStatusPageEnabled', 'requireMfa'],
  reminders: ['reminderApproachingDays'],
  fees: ['feePolicy'],
  escalation: ['escalationTiers', 'escalationRepeatDays'],
  intake: ['intakeFields'],
  preview: ['supportedPreviewTypes'],
  letterhead: ['letterhead', 'letterheadLogo'],
  portal: ['portalBranding'],
};

export const BUILT_IN_PREVIEW_TYPES: readonly string[] = [
  'application/pdf',
  'image/png',
  'image/jpeg',
  'text/plain',
  'text/csv',
  'application/json',
  'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  'application/vnd.openxmlformats-officedocument.presentationml.presentation',
  'application/msword',
  'application/vnd.ms-excel',
  'application/vnd.ms-powerpoint',
  'message/rfc822',
];

const DEFAULT_TIERS: EscalationTier[] = [{ overdueDays: 0, roles: ['rao'], ccSupervisor: true }];

function parsed(value: unknown): unknown {
  if (typeof value !== 'string') return value;
  try {
    return JSON.parse(value) as unknown;
  } catch {
    return undefined;
  }
}

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

/** The stored chain, leniently: anything unusable gives the one default tier. */
export function readEscalation(value: unknown): { tiers: EscalationTier[]; repeatDays: number } {
  const doc = parsed(value);
  const fallback = {
    tiers: DEFAULT_TIERS.map((t) => ({ ...t, roles: [...t.roles] })),
    repeatDays: 1,
  };
  if (!isRecord(doc) || !Array.isArray(doc.tiers)) return fallback;
  const tiers: EscalationTier[] = [];
  for (const t of doc.tiers) {
    if (!isRecord(t) || typeof t.overdueDays !== 'number' || !(t.overdueDays >= 0)) continue;
    if (!Array.isArray(t.roles)) continue;
    tiers.push({
      overdueDays: Math.floor(t.overdueDays),
      roles: t.roles.filter((r): r is string => typeof r === 'string'),
      ccSupervisor: t.ccSupervisor === true,
    });
  }
  if (tiers.length === 0) return fallback;
  tiers.sort((a, b) => a.overdueDays - b.overdueDays);
  const repeat = doc.repeatDays;
  return { tiers, repeatDays: typeof repeat === 'number' && repeat >= 1 ? Math.floor(repeat) : 1 };
}

/** Extra types trimmed and lowercased, without blanks, built-in types or repeats. */
export function normalisePreviewTypes(types: readonly string[]): string[] {
  const out: string[] = [];
  for (const t of types) {
    const v = t.trim().toLowerCase();
    if (v !== '' && !BUILT_IN_PREVIEW_TYPES.includes(v) && !out.includes(v)) out.push(v);
  }
  return out;
}

export function readPreviewTypes(value: unknown): string[] {
  const doc = parsed(value);
  const list = Array.isArray(doc)
    ? doc
    : isRecord(doc) && Array.isArray(doc.types)
      ? doc.types
      : [];
  return normalisePreviewTypes(list.filter((t): t is string => typeof t === 'string'));
}

const dollars = (cents: number) => (cents / 100).toFixed(2);

export function draftFromTenant(t: Record<string, unknown>): PolicyDraft {
  const fees: FeeSchedule = readFeeSchedule(t.feeScheduleJson ?? null);
  const chain = readEscalation(t.escalationChainJson);
  const questions = editorQuestions(t.intakeFieldsJson);
  return {
    id: typeof t.id === 'string' ? t.id : '',
    siblingReadRestricted: t.siblingReadRestricted === true,
    custodyMode: typeof t.custodyMode === 'string' ? t.custodyMode : 'short',
    retentionDays: typeof t.retentionDays === 'string' ? t.retentionDays : 'd30',
    reviewEverythingDefault: t.reviewEverythingDefault === true,
    requesterStatusPageEnabled: t.requesterStatusPageEnabled === true,
    requireMfa: t.requireMfa === true,
    reminderApproachingDays: String(
      typeof t.reminderApproachingDays === 'number' ? t.reminderApproachingDays : 2,
    ),
    feePolicy: {
      copyPerPage: dollars(fees.copyPerPageCents),
      laborPerHour: dollars(fees.laborPerHourCents),
      postagePerItem: dollars(fees.postagePerItemCents),
      waiverThreshold: dollars(fees.feeWaiverThresholdCents),
      laborFreeHours: String(fees.laborFreeHours),
    },
    escalationTiers: chain.tiers,
    escalationRepeatDays: String(chain.repeatDays),
    supportedPreviewTypes: readPreviewTypes(t.supportedPreviewTypesJson),
    intakeFields: questions,
    savedQuestionKeys: questions.map((q) => q.key),
    letterhead: readLetterhead(t.letterheadJson),
    letterheadLogo: readBrandingImage(t.letterheadLogoJson),
    portalBranding: readPortalDraft(t.portalBrandingJson),
  };
}

/** Dollars typed as text to whole cents; an unreadable input counts as 0. */
export function centsFromDollars(text: string): number {
  const n = Number(text.trim());
  return Number.isFinite(n) && text.trim() !== '' ? Math.round(n * 100) : 0;
}

const wholeIn = (text: string, low: number, high: number) => {
  const n = Number(text.trim());
  return text.trim() !== '' && Number.isInteger(n) && n >= low && n <= high ? n : null;
};

const CONTENT_TYPE = /^[a-z0-9][a-z0-9!#$&^_.+-]*\/[a-z0-9][a-z0-9!#$&^_.+*-]*$/i;

/** The Tenant update for one domain; throws a UserFacingError when a value fails its check. */
export function domainPayload(domain: PolicyDomain, d: PolicyDraft): Record<string, unknown> {
  const id = d.id;
  switch (domain) {
    case 'requestTree':
      return { id, siblingReadRestricted: d.siblingReadRestricted };
    case 'custody':
      return { id, custodyMode: d.custodyMode, retentionDays: d.retentionDays };
    case 'review':
      return {
        id,
        reviewEverythingDefault: d.reviewEverythingDefault,
        requesterStatusPageEnabled: d.requesterStatusPageEnabled,
        requireMfa: d.requireMfa,
      };
    case 'reminders': {
      const days = wholeIn(d.reminderApproachingDays, 1, 30);
      if (days === null)
        throw new UserFacingError('approaching-reminder lead must be 1–30 business days');
      return { id, reminderApproachingDays: days };
    }
    case 'fees': {
      const f = d.feePolicy;
      const schedule = {
        copyPerPageCents: centsFromDollars(f.copyPerPage),
        laborPerHourCents: centsFromDollars(f.laborPerHour),
        postagePerItemCents: centsFromDollars(f.postagePerItem),
        feeWaiverThresholdCents: centsFromDollars(f.waiverThreshold),
        laborFreeHours: f.laborFreeHours.trim() === '' ? 0 : Number(f.laborFreeHours),
      };
      for (const [field, value] of Object.entries(schedule)) {
        if (!Number.isFinite(value) || value < 0)
          throw new UserFacingError(`fee schedule ${field} must be a non-negative number`);
      }
      return { id, feeScheduleJson: JSON.stringify(schedule) };
    }
    case 'escalation': {
      const tiers = [...d.escalationTiers].sort((a, b) => a.overdueDays - b.overdueDays);
      if (tiers.length === 0) throw new UserFacingError('escalation chain needs at least one tier');
      const seen = new Set<number>();
      for (const t of tiers) {
        if (!Number.isInteger(t.overdueDays) || t.overdueDays < 0)
          throw new UserFacingError(
            'escalation tier days must be a whole number ≥ 0 (0 = at overdue)',
          );
        if (seen.has(t.overdueDays))
          throw new UserFacingError(
            `two escalation tiers share day ${t.overdueDays} — give each a distinct overdue day`,
          );
        seen.add(t.overdueDays);
        if (t.roles.length === 0 && !t.ccSupervisor)
          throw new UserFacingError(
            'every escalation tier needs at least one recipient (a role or supervisor cc)',
          );
      }
      const repeatDays = wholeIn(d.escalationRepeatDays, 1, 90);
      if (repeatDays === null)
        throw new UserFacingError('escalation repeat cadence must be 1–90 days');
      return { id, escalationChainJson: JSON.stringify({ v: 1, tiers, repeatDays }) };
    }
    case 'preview': {
      for (const t of d.supportedPreviewTypes) {
        const v = t.trim();
        if (v !== '' && !CONTENT_TYPE.test(v))
          throw new UserFacingError(
            `"${v}" doesn't look like a file type. Use a full content type such as "application/pdf" or "image/tiff".`,
          );
      }
      const types = normalisePreviewTypes(d.supportedPreviewTypes);
      return {
        id,
        supportedPreviewTypesJson: JSON.stringify({ v: 1, types: types.length ? types : null }),
      };
    }
    case 'intake':
      return { id, intakeFieldsJson: intakeFieldsPayload(d.intakeFields) };
    case 'letterhead':
      return { id, ...letterheadPayload(d.letterhead, d.letterheadLogo) };
    case 'portal':
      return { id, portalBrandingJson: portalPayload(d.portalBranding) };
  }
}

function deepEqual(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (Array.isArray(a) && Array.isArray(b))
    return a.length === b.length && a.every((x, i) => deepEqual(x, b[i]));
  if (isRecord(a) && isRecord(b)) {
    const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
    return [...keys].every((k) => deepEqual(a[k], b[k]));
  }
  return false;
}

/** Whether any of the domain's draft fields differ from the saved copy. */
export function isDirty(domain: PolicyDomain, draft: PolicyDraft, saved: PolicyDraft): boolean {
  return DOMAIN_FIELDS[domain].some((field) => {
    if (field === 'supportedPreviewTypes')
      return !deepEqual(normalisePreviewTypes(draft[field]), normalisePreviewTypes(saved[field]));
    if (field === 'intakeFields')
      return !deepEqual(storedQuestions(draft[field]), storedQuestions(saved[field]));
    if (field === 'escalationTiers') {
      const norm = (tiers: EscalationTier[]) =>
        tiers.map((t) => ({ ...t, roles: [...t.roles].sort() }));
      return !deepEqual(norm(draft[field]), norm(saved[field]));
    }
    return !deepEqual(draft[field], saved[field]);
  });
}

/** "Add tier": the day after the highest, notifying the officer with the supervisor copied. */
export function nextTier(tiers: readonly EscalationTier[]): EscalationTier {
  const highest = tiers.reduce((m, t) => Math.max(m, t.overdueDays), -1);
  return { overdueDays: highest + 1, roles: ['rao'], ccSupervisor: true };
}
