/**
 * The statute pack the clock computes with, and the start-up check that
 * refuses to run the interface when it is malformed.
 */
import { deepFreeze } from './json-value';
import { builtInStatutePack } from './ny-foil-pack';
import type { CalendarRules, NormalizedStatutePack, StatutePack } from './statute-pack';
import { normalizeStatutePack } from './statute-pack-normalize';
import { PackValidationError, validateStatutePack } from './statute-pack-validate';

deepFreeze(builtInStatutePack);

let normalized: NormalizedStatutePack | undefined;

/** The built-in statute pack in full (frozen). */
export function builtInStatute(): StatutePack {
  return builtInStatutePack;
}

/** The built-in pack as the clock engine reads it (light-checked, frozen). */
export function builtInPack(): NormalizedStatutePack {
  normalized ??= deepFreeze(normalizeStatutePack(builtInStatutePack));
  return normalized;
}

/** The built-in pack's calendar rules (shift rules and holidays). */
export function builtInCalendarRules(): CalendarRules {
  return builtInPack().calendar;
}

/**
 * Runs both pack checks on a pack (the built-in one by default) and returns
 * every problem found; an empty list means it may be used. The interface
 * refuses to start when this list is not empty.
 */
export function checkBuiltInStatutePack(pack: unknown = builtInStatutePack): string[] {
  const problems: string[] = [];
  try {
    normalizeStatutePack(pack);
  } catch (error) {
    problems.push(error instanceof Error ? error.message : String(error));
  }
  try {
    validateStatutePack(pack);
  } catch (error) {
    if (error instanceof PackValidationError) problems.push(...error.problems);
    else problems.push(error instanceof Error ? error.message : String(error));
  }
  return problems;
}
