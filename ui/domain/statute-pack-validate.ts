/**
 * The strict statute-pack check: every field of the pack against its rules.
 * Run on the built-in pack when the interface starts, so a malformed pack is
 * caught before any deadline is computed with it.
 */
import { isCalendarDate } from './calendar-date';
import { isRecord, jsonText, type JsonRecord } from './json-value';
import {
  DEADLINE_KINDS,
  DEADLINE_UNITS,
  PACK_ANCHORS,
  WEEKDAY_NAMES,
  type StatutePack,
} from './statute-pack';
import { isSemanticVersion } from './semantic-version';

/** A pack that failed the strict check; `problems` lists every problem found. */
export class PackValidationError extends Error {
  readonly problems: readonly string[];
  constructor(message: string, problems: readonly string[] = [message]) {
    super(message);
    this.name = 'PackValidationError';
    this.problems = problems;
  }
}

const PACK_ID = /^[a-z][a-z0-9-]+$/;
const HOLIDAY_ID = /^[a-z][a-z0-9-]*$/;
const RULE_ID = /^R-\d{3}$/;

const nonEmpty = (v: unknown): v is string => typeof v === 'string' && v.trim() !== '';
const optionalString = (v: unknown) => v === undefined || typeof v === 'string';
const optionalBoolean = (v: unknown) => v === undefined || typeof v === 'boolean';
const isInt = (v: unknown, min: number, max: number) =>
  typeof v === 'number' && Number.isInteger(v) && v >= min && v <= max;

function deadlineProblems(deadlines: unknown, out: string[]): void {
  if (!Array.isArray(deadlines) || deadlines.length === 0) {
    out.push('deadlines must be a non-empty array');
    return;
  }
  const seen = new Set<string>();
  for (const entry of deadlines) {
    if (!isRecord(entry)) {
      out.push('deadline entry is not an object');
      continue;
    }
    const rule = entry.rule;
    if (typeof rule !== 'string' || !RULE_ID.test(rule)) {
      out.push(`deadline has invalid rule id ${jsonText(rule)}`);
      continue;
    }
    if (seen.has(rule)) out.push(`duplicate deadline rule ${rule}`);
    seen.add(rule);
    if (!isInt(entry.duration, 1, Number.MAX_SAFE_INTEGER))
      out.push(`deadline ${rule} has invalid duration`);
    if (!(DEADLINE_UNITS as readonly unknown[]).includes(entry.unit)) {
      out.push(`deadline ${rule} has unknown unit ${String(entry.unit)}`);
    }
    if (!(PACK_ANCHORS as readonly unknown[]).includes(entry.anchor)) {
      out.push(`deadline ${rule} has unknown anchor ${String(entry.anchor)}`);
    }
    if (entry.kind !== undefined && !(DEADLINE_KINDS as readonly unknown[]).includes(entry.kind)) {
      out.push(`deadline ${rule} has invalid kind ${String(entry.kind)}`);
    }
    if (!optionalString(entry.citation)) out.push(`deadline ${rule} citation must be a string`);
    if (!optionalString(entry.notes)) out.push(`deadline ${rule} notes must be a string`);
  }
}

function holidayRuleProblems(id: string, rule: JsonRecord, out: string[]): void {
  if (!isInt(rule.month, 1, 12)) out.push(`holiday ${id} rule has invalid month`);
  if (rule.weekday === undefined) {
    if (!isInt(rule.day, 1, 31)) out.push(`holiday ${id} rule has invalid day`);
    return;
  }
  if (!(WEEKDAY_NAMES as readonly unknown[]).includes(rule.weekday))
    out.push(`holiday ${id} rule has invalid weekday`);
  if (!(isInt(rule.ordinal, 1, 4) || rule.ordinal === 'last'))
    out.push(`holiday ${id} rule has invalid ordinal`);
  if (rule.afterFirst !== undefined && rule.afterFirst !== 'monday') {
    out.push(`holiday ${id} rule has invalid afterFirst`);
  }
}

function calendarProblems(calendar: unknown, out: string[]): void {
  if (!isRecord(calendar)) {
    out.push('missing calendar');
    return;
  }
  if (typeof calendar.sundayShift !== 'boolean' || typeof calendar.saturdayShift !== 'boolean') {
    out.push('calendar requires sundayShift + saturdayShift booleans');
  }
  const holidays = calendar.holidays;
  if (!Array.isArray(holidays) || holidays.length === 0) {
    out.push('calendar.holidays must be a non-empty array');
  } else {
    const seen = new Set<string>();
    for (const h of holidays) {
      if (!isRecord(h)) {
        out.push('holiday entry is not an object');
        continue;
      }
      const id = h.id;
      if (typeof id !== 'string' || !HOLIDAY_ID.test(id)) {
        out.push(`holiday has invalid id ${jsonText(id)}`);
        continue;
      }
      if (seen.has(id)) out.push(`duplicate holiday id ${id}`);
      seen.add(id);
      if (!nonEmpty(h.label)) out.push(`holiday ${id} missing label`);
      if (!isRecord(h.rule)) out.push(`holiday ${id} has no rule object`);
      else holidayRuleProblems(id, h.rule, out);
      if (!optionalBoolean(h.defaultObserved))
        out.push(`holiday ${id} defaultObserved must be boolean`);
      if (!optionalBoolean(h.tenantToggleable))
        out.push(`holiday ${id} tenantToggleable must be boolean`);
      if (!optionalString(h.notes)) out.push(`holiday ${id} notes must be a string`);
    }
  }
  if (!optionalString(calendar.citation)) out.push('calendar.citation must be a string');
}

function exemptionProblems(exemptions: unknown, out: string[]): void {
  if (!Array.isArray(exemptions) || exemptions.length === 0) {
    out.push('exemptions must be a non-empty array');
    return;
  }
  const seen = new Set<string>();
  for (const e of exemptions) {
    if (!isRecord(e)) {
      out.push('exemption entry is not an object');
      continue;
    }
    if (!nonEmpty(e.id)) {
      out.push(`exemption has invalid id ${jsonText(e.id)}`);
      continue;
    }
    if (seen.has(e.id)) out.push(`duplicate exemption id ${e.id}`);
    seen.add(e.id);
    if (!nonEmpty(e.label) || !nonEmpty(e.citation) || !nonEmpty(e.paragraphRef)) {
      out.push(`exemption ${e.id} requires label + citation + paragraphRef`);
    }
    if (!optionalString(e.notes)) out.push(`exemption ${e.id} notes must be a string`);
  }
}

function changelogProblems(changelog: unknown, version: unknown, out: string[]): void {
  if (!Array.isArray(changelog)) {
    out.push('changelog must be an array');
    return;
  }
  let ownVersionFound = false;
  for (const entry of changelog) {
    if (!isRecord(entry)) {
      out.push('changelog entry is not an object');
      continue;
    }
    if (!nonEmpty(entry.version) || !isCalendarDate(entry.date) || !nonEmpty(entry.summary)) {
      out.push('changelog entry requires version + YYYY-MM-DD date + summary');
      continue;
    }
    if (entry.version === version) ownVersionFound = true;
  }
  if (isSemanticVersion(version) && !ownVersionFound) {
    out.push(`changelog has no entry for the pack's own version ${version}`);
  }
}

/** Every problem the strict check finds in a pack object, in check order. */
export function statutePackProblems(pack: JsonRecord): string[] {
  const out: string[] = [];
  if (typeof pack.id !== 'string' || !PACK_ID.test(pack.id)) out.push('invalid or missing id');
  if (!isSemanticVersion(pack.version))
    out.push(`invalid or missing version ${jsonText(pack.version)}`);
  if (!nonEmpty(pack.jurisdiction)) out.push('missing jurisdiction');
  if (!isRecord(pack.statute)) out.push('missing statute');
  else {
    if (!nonEmpty(pack.statute.name) || !nonEmpty(pack.statute.citation))
      out.push('statute requires name + citation');
    if (!optionalString(pack.statute.sourceUrl)) out.push('statute.sourceUrl must be a string');
  }
  if (pack.effectiveFrom !== undefined && !isCalendarDate(pack.effectiveFrom)) {
    out.push('effectiveFrom must be YYYY-MM-DD');
  }
  deadlineProblems(pack.deadlines, out);
  calendarProblems(pack.calendar, out);
  exemptionProblems(pack.exemptions, out);
  if (!nonEmpty(pack.letterTemplatePack)) out.push('missing letterTemplatePack');
  changelogProblems(pack.changelog, pack.version, out);
  return out;
}

/**
 * Strict check of a whole pack. Returns the pack when it passes; otherwise
 * throws `PackValidationError` with "statute pack <id>: <first problem>"
 * (id "<unknown>" when missing) and every problem in `problems`, or
 * "statute pack is not an object".
 */
export function validateStatutePack(pack: unknown): StatutePack {
  if (!isRecord(pack)) throw new PackValidationError('statute pack is not an object');
  const problems = statutePackProblems(pack);
  if (problems.length > 0) {
    const id = typeof pack.id === 'string' && pack.id !== '' ? pack.id : '<unknown>';
    const messages = problems.map((p) => `statute pack ${id}: ${p}`);
    throw new PackValidationError(messages[0] ?? '', messages);
  }
  return pack as unknown as StatutePack;
}
