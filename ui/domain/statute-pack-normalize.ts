/**
 * The light pack check the clock engine runs: just enough structure for the
 * engine to count with, reduced to the fields it reads.
 */
import { isRecord } from './json-value';
import {
  DEADLINE_UNITS,
  ENGINE_ANCHORS,
  type DeadlineRule,
  type Holiday,
  type NormalizedStatutePack,
} from './statute-pack';

const has = (value: unknown) => value !== undefined && value !== null && value !== '';

/**
 * Checks a pack lightly and returns `id`, `version`, `deadlines` and a
 * calendar with `sundayShift` defaulting to true, `saturdayShift` to false,
 * and holidays reduced to `id`, `label`, `rule` and `defaultObserved`.
 * Throws "malformed statute pack", "malformed deadline entry in pack <id>",
 * "pack <id> rule <rule>: unknown deadline unit <unit>" or
 * "pack <id> rule <rule>: unknown deadline anchor <anchor>".
 */
export function normalizeStatutePack(pack: unknown): NormalizedStatutePack {
  if (!isRecord(pack)) throw new Error('malformed statute pack');
  const { id, version, deadlines, calendar } = pack;
  const holidays = isRecord(calendar) ? calendar.holidays : undefined;
  if (
    typeof id !== 'string' ||
    id === '' ||
    typeof version !== 'string' ||
    version === '' ||
    !Array.isArray(deadlines) ||
    deadlines.length === 0 ||
    !isRecord(calendar) ||
    !Array.isArray(holidays) ||
    holidays.length === 0
  ) {
    throw new Error('malformed statute pack');
  }
  const rules: DeadlineRule[] = deadlines.map((entry: unknown) => {
    if (
      !isRecord(entry) ||
      !has(entry.rule) ||
      !has(entry.duration) ||
      !has(entry.unit) ||
      !has(entry.anchor)
    ) {
      throw new Error(`malformed deadline entry in pack ${id}`);
    }
    const rule = String(entry.rule);
    if (!(DEADLINE_UNITS as readonly unknown[]).includes(entry.unit)) {
      throw new Error(`pack ${id} rule ${rule}: unknown deadline unit ${String(entry.unit)}`);
    }
    if (!(ENGINE_ANCHORS as readonly unknown[]).includes(entry.anchor)) {
      throw new Error(`pack ${id} rule ${rule}: unknown deadline anchor ${String(entry.anchor)}`);
    }
    return { ...entry, rule } as DeadlineRule;
  });
  const reduced: Holiday[] = holidays.map((h: unknown) => {
    const holiday = (isRecord(h) ? h : {}) as Partial<Holiday>;
    const out = { id: holiday.id, label: holiday.label, rule: holiday.rule } as Holiday;
    if (holiday.defaultObserved !== undefined) out.defaultObserved = holiday.defaultObserved;
    return out;
  });
  return {
    id,
    version,
    deadlines: rules,
    calendar: {
      sundayShift: typeof calendar.sundayShift === 'boolean' ? calendar.sundayShift : true,
      saturdayShift: typeof calendar.saturdayShift === 'boolean' ? calendar.saturdayShift : false,
      holidays: reduced,
    },
  };
}
