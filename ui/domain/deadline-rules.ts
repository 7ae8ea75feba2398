/**
 * Applying a pack's deadline rule to the anchor dates available for one
 * computation.
 */
import { addBusinessDays, type BusinessCalendar } from './business-calendar';
import { addDays, type CalendarDate } from './calendar-date';
import type { DeadlineAnchor, DeadlineRule, NormalizedStatutePack } from './statute-pack';

/** Rule ids that play a role in the engine; their durations come from the pack. */
export const RULE = {
  initialResponse: 'R-202',
  approximateDateCeiling: 'R-303',
  appealWindow: 'R-601',
  appealDetermination: 'R-605',
  correctedResponse: 'R-655',
} as const;

export type AnchorDates = Partial<Record<DeadlineAnchor, CalendarDate>>;

/** The pack's rule with id `ruleId`; throws when the pack lacks it. */
const rulesByPack = new WeakMap<readonly DeadlineRule[], Map<string, DeadlineRule>>();

export function findRule(pack: NormalizedStatutePack, ruleId: string): DeadlineRule {
  let byId = rulesByPack.get(pack.deadlines);
  if (!byId || !Object.isFrozen(pack.deadlines)) {
    // First rule of a duplicated id wins, as with a plain search.
    byId = new Map([...pack.deadlines].reverse().map((r) => [r.rule, r]));
    if (Object.isFrozen(pack.deadlines)) rulesByPack.set(pack.deadlines, byId);
  }
  const rule = byId.get(ruleId);
  if (!rule)
    throw new Error(`statute pack ${pack.id}@${pack.version} has no deadline rule ${ruleId}`);
  return rule;
}

/**
 * The date a rule gives for the anchors at hand: business days go through
 * `addBusinessDays`, calendar days are added plainly (landing on a weekend or
 * holiday if that is where they fall).
 */
export function applyRule(
  pack: NormalizedStatutePack,
  calendar: BusinessCalendar,
  ruleId: string,
  anchors: AnchorDates,
): CalendarDate {
  const rule = findRule(pack, ruleId);
  const from = anchors[rule.anchor];
  if (from === undefined) {
    throw new Error(
      `statute pack ${pack.id}@${pack.version} rule ${ruleId} anchors on ${rule.anchor}, which is not available for this computation`,
    );
  }
  switch (rule.unit) {
    case 'business-days':
      return addBusinessDays(calendar, from, rule.duration);
    case 'calendar-days':
      return addDays(from, rule.duration);
    default:
      throw new Error(`unknown deadline unit: ${String((rule as { unit: unknown }).unit)}`);
  }
}
