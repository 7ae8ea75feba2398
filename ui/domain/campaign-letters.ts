/**
 * One composed letter for a whole campaign, written out for each member: the
 * officer fills in what every requester is told, and each member's own
 * letter carries its requester's name, its own request number and the date
 * it arrived. Nobody in a campaign receives a letter addressed to someone else.
 */
import {
  composeLetter,
  fillInFields,
  letterReadiness,
  type ComposedLetter,
  type Letterhead,
  type LetterComposition,
  type Readiness,
} from './letter-composer';
import { letterFingerprint } from './letter-fingerprint';
import { letterTemplate } from './letter-templates';
import { instantDate } from './time-zone';

/** Fill-in fields that differ per member and are never typed for the campaign. */
export const MEMBER_FIELDS = ['requester_name', 'request_id', 'received_date'] as const;

export interface CampaignMember {
  id: string;
  displayId?: string | null;
  requesterName?: string | null;
  arrivalAt?: string | null;
}

/** The fields the officer fills in for the campaign: the template's, minus the members' own. */
export function campaignFillInFields(templateKind: string): string[] {
  const template = letterTemplate(templateKind);
  if (!template) return [];
  return fillInFields(template).filter((f) => !(MEMBER_FIELDS as readonly string[]).includes(f));
}

function arrivalDate(arrivalAt: string | null | undefined, zone: string): string {
  if (!arrivalAt) return '';
  try {
    return instantDate(arrivalAt, zone);
  } catch {
    return arrivalAt.slice(0, 10);
  }
}

/** A member's own values; a value it lacks stays for the merge to show as `{{name}}`. */
export function memberValues(member: CampaignMember, zone: string): Record<string, string> {
  const values: Record<string, string> = {};
  const name = (member.requesterName ?? '').trim();
  if (name) values.requester_name = name;
  const number = (member.displayId ?? '').trim();
  if (number) values.request_id = number;
  const received = arrivalDate(member.arrivalAt, zone);
  if (received) values.received_date = received;
  return values;
}

/** Readiness of the campaign's composition; the members' own fields count as filled. */
export function campaignReadiness(composition: LetterComposition): Readiness {
  const stand = Object.fromEntries(MEMBER_FIELDS.map((f) => [f, f]));
  return letterReadiness({ ...composition, values: { ...composition.values, ...stand } });
}

export interface MemberLetter extends ComposedLetter {
  bodyHash: string;
}

/** The letter one member receives, with its fingerprint; null when the kind has no template. */
export function memberLetter(
  composition: LetterComposition,
  letterhead: Partial<Letterhead> | null,
  member: CampaignMember,
  zone: string,
): MemberLetter | null {
  const template = letterTemplate(composition.templateKind);
  if (!template) return null;
  const letter = composeLetter(
    template,
    letterhead,
    composition.exemptionRefs,
    composition.subject.trim(),
    { ...composition.values, ...memberValues(member, zone) },
  );
  return { ...letter, bodyHash: letterFingerprint(letter.body) };
}
