/** Semantic versions of statute packs: three dot-separated whole numbers. */
import { jsonText } from './json-value';

const SEMVER = /^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)$/;

/** True for `MAJOR.MINOR.PATCH` without leading zeros. */
export function isSemanticVersion(value: unknown): value is string {
  return typeof value === 'string' && SEMVER.test(value);
}

function parts(version: unknown): [number, number, number] {
  const m = typeof version === 'string' ? SEMVER.exec(version) : null;
  if (!m) throw new Error(`invalid statute-pack version: ${jsonText(version)}`);
  return [Number(m[1]), Number(m[2]), Number(m[3])];
}

/**
 * Compares two versions: negative when `a` is older, positive when newer, 0
 * when equal. Throws "invalid statute-pack version: <json>" for a malformed one.
 */
export function compareVersions(a: string, b: string): number {
  const pa = parts(a);
  const pb = parts(b);
  for (let i = 0; i < 3; i += 1) {
    const diff = (pa[i] ?? 0) - (pb[i] ?? 0);
    if (diff !== 0) return diff;
  }
  return 0;
}
