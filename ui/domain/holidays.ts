/**
 * Observed holidays of a year under a pack's calendar rules and an agency's
 * holiday toggles.
 */
import {
  civilToDayNumber,
  dayNumberToDate,
  daysInMonth,
  weekdayOfDayNumber,
  type CalendarDate,
} from './calendar-date';
import {
  WEEKDAY_NAMES,
  isWeekdayRule,
  type CalendarRules,
  type Holiday,
  type HolidayRule,
} from './statute-pack';

/** Holiday id → observed, as an agency chose; absent ids use the pack default. */
export type HolidayToggles = Readonly<Record<string, boolean>>;

const mod7 = (n: number) => ((n % 7) + 7) % 7;

/**
 * Day number of a holiday rule's date in `year`, before any weekend shift, or
 * undefined when a fixed rule names a day the month does not have that year
 * (for example February 29 outside a leap year).
 */
export function holidayRuleDayNumber(rule: HolidayRule, year: number): number | undefined {
  const { month } = rule;
  if (!isWeekdayRule(rule)) {
    return rule.day <= daysInMonth(year, month)
      ? civilToDayNumber(year, month, rule.day)
      : undefined;
  }
  const target = WEEKDAY_NAMES.indexOf(rule.weekday);
  const first = civilToDayNumber(year, month, 1);
  if (rule.afterFirst === 'monday') {
    const firstMonday = first + mod7(1 - weekdayOfDayNumber(first));
    const start = firstMonday + 1;
    return start + mod7(target - weekdayOfDayNumber(start));
  }
  if (rule.ordinal === 'last') {
    const last = first + daysInMonth(year, month) - 1;
    return last - mod7(weekdayOfDayNumber(last) - target);
  }
  return first + mod7(target - weekdayOfDayNumber(first)) + 7 * (rule.ordinal - 1);
}

/** Whether the agency observes a holiday: its toggle, else the pack default, else yes. */
export function isHolidayObserved(holiday: Holiday, toggles: HolidayToggles | undefined): boolean {
  const toggle = toggles?.[holiday.id];
  if (typeof toggle === 'boolean') return toggle;
  return holiday.defaultObserved ?? true;
}

/**
 * Day numbers of the observed holidays of `year`. A Sunday holiday moves to
 * Monday (and further while that day is already a holiday) when `sundayShift`
 * is on; a Saturday holiday moves to the Friday before when `saturdayShift`
 * is on, which can land in the previous year.
 */
export function observedHolidayDayNumbers(
  rules: CalendarRules,
  toggles: HolidayToggles | undefined,
  year: number,
): Set<number> {
  const observed = new Set<number>();
  for (const holiday of rules.holidays) {
    if (!isHolidayObserved(holiday, toggles)) continue;
    let day = holidayRuleDayNumber(holiday.rule, year);
    if (day === undefined) continue;
    if (rules.sundayShift && weekdayOfDayNumber(day) === 0) {
      day += 1;
      while (observed.has(day)) day += 1;
    }
    if (rules.saturdayShift && weekdayOfDayNumber(day) === 6) day -= 1;
    observed.add(day);
  }
  return observed;
}

/**
 * The observed holiday dates of `year`, sorted.
 *
 * @example
 * // 2027: July 4 is a Sunday, observed Monday July 5; Christmas is a Saturday and stays.
 * observedHolidays(builtInCalendarRules(), undefined, 2027)
 */
export function observedHolidays(
  rules: CalendarRules,
  toggles: HolidayToggles | undefined,
  year: number,
): CalendarDate[] {
  return [...observedHolidayDayNumbers(rules, toggles, year)]
    .sort((a, b) => a - b)
    .map(dayNumberToDate);
}
