/**
 * The shape of a statute pack: the deadline rules, holiday calendar and
 * exemption list a jurisdiction's law gives the statutory clock.
 */
import type { CalendarDate } from './calendar-date';

/** Units a deadline rule may count in. */
export const DEADLINE_UNITS = ['business-days', 'calendar-days'] as const;
export type DeadlineUnit = (typeof DEADLINE_UNITS)[number];

/**
 * Dates a deadline rule may count from. The clock engine knows all seven;
 * a pack that passes the strict check may use only the first six.
 */
export const ENGINE_ANCHORS = [
  'deemed-receipt',
  'acknowledgment-date',
  'stated-approximate-date',
  'stated-date-certain',
  'denial-date',
  'appeal-receipt-date',
  'appeal-determination-date',
] as const;
export type DeadlineAnchor = (typeof ENGINE_ANCHORS)[number];

/** Anchors the strict pack check accepts (all but `appeal-determination-date`). */
export const PACK_ANCHORS: readonly DeadlineAnchor[] = ENGINE_ANCHORS.filter(
  (a) => a !== 'appeal-determination-date',
);

export const DEADLINE_KINDS = ['deadline', 'ceiling', 'window'] as const;
export type DeadlineKind = (typeof DEADLINE_KINDS)[number];

/** One deadline rule: `duration` `unit`s counted from `anchor`. */
export interface DeadlineRule {
  rule: string;
  duration: number;
  unit: DeadlineUnit;
  anchor: DeadlineAnchor;
  kind?: DeadlineKind;
  citation?: string;
  notes?: string;
}

export const WEEKDAY_NAMES = [
  'sunday',
  'monday',
  'tuesday',
  'wednesday',
  'thursday',
  'friday',
  'saturday',
] as const;
export type WeekdayName = (typeof WEEKDAY_NAMES)[number];

/** A holiday on a fixed day of a month. */
export interface FixedHolidayRule {
  month: number;
  day: number;
}

/**
 * A holiday on the n-th (or last) given weekday of a month; with `afterFirst`
 * it is instead the given weekday following the month's first Monday.
 */
export interface WeekdayHolidayRule {
  month: number;
  weekday: WeekdayName;
  ordinal: 1 | 2 | 3 | 4 | 'last';
  afterFirst?: 'monday';
}

export type HolidayRule = FixedHolidayRule | WeekdayHolidayRule;

export interface Holiday {
  id: string;
  label: string;
  rule: HolidayRule;
  defaultObserved?: boolean;
  tenantToggleable?: boolean;
  notes?: string;
}

/** The calendar part of a pack: weekend shift rules and holidays. */
export interface CalendarRules {
  citation?: string;
  sundayShift: boolean;
  saturdayShift: boolean;
  holidays: readonly Holiday[];
}

export interface PackExemption {
  id: string;
  label: string;
  citation: string;
  paragraphRef: string;
  notes?: string;
}

export interface ChangelogEntry {
  version: string;
  date: CalendarDate;
  summary: string;
}

export interface StatutePack {
  id: string;
  version: string;
  effectiveFrom?: CalendarDate;
  jurisdiction: string;
  statute: { name: string; citation: string; sourceUrl?: string };
  deadlines: readonly DeadlineRule[];
  calendar: CalendarRules;
  exemptions: readonly PackExemption[];
  /** Letter-template pack this pack pairs with: `<id>@<version>`. */
  letterTemplatePack: string;
  changelog: readonly ChangelogEntry[];
}

/** What the clock engine needs of a pack (the result of `normalizeStatutePack`). */
export interface NormalizedStatutePack {
  id: string;
  version: string;
  deadlines: readonly DeadlineRule[];
  calendar: CalendarRules;
}

export function isWeekdayRule(rule: HolidayRule): rule is WeekdayHolidayRule {
  return 'weekday' in rule;
}
