/**
 * Near-identical requests: word three-gram similarity and arrival within a
 * week. Intake points at a possible campaign with it after saving; bulk import
 * and the campaigns screen group requests by it (`campaign-groups`).
 */

export const NEAR_IDENTICAL_SIMILARITY = 0.7;
export const NEAR_IDENTICAL_DAYS = 7;

/** Lower-cased words; anything that is neither a letter nor a digit (any script) separates. */
export function words(text: string): string[] {
  const cleaned = text
    .toLowerCase()
    .replace(/[^\p{L}\p{N}]+/gu, ' ')
    .trim();
  return cleaned === '' ? [] : cleaned.split(/\s+/);
}

/** Runs of three words; a text of one or two words is a single shingle. */
export function shingles(text: string): Set<string> {
  const w = words(text);
  if (w.length === 0) return new Set();
  if (w.length < 3) return new Set([w.join(' ')]);
  const out = new Set<string>();
  for (let i = 0; i + 3 <= w.length; i += 1) out.add(w.slice(i, i + 3).join(' '));
  return out;
}

/** Jaccard similarity of two shingle sets; 0 when either is empty. */
export function jaccard(a: ReadonlySet<string>, b: ReadonlySet<string>): number {
  if (a.size === 0 || b.size === 0) return 0;
  let shared = 0;
  for (const s of a) if (b.has(s)) shared += 1;
  return shared / (a.size + b.size - shared);
}

/** The whole UTC day number of an instant; NaN when it cannot be read. */
export function utcDay(instant: string | null | undefined): number {
  return Math.floor((instant ? Date.parse(instant) : NaN) / 86_400_000);
}

/** Whole UTC days between two instants; an unparsable instant is infinitely far. */
export function dayDistance(a: string | null | undefined, b: string | null | undefined): number {
  const da = utcDay(a);
  const db = utcDay(b);
  if (Number.isNaN(da) || Number.isNaN(db)) return Infinity;
  return Math.abs(da - db);
}

export interface CampaignCandidate {
  id: string;
  displayId?: string | null;
  sourceText?: string | null;
  arrivalAt?: string | null;
}

export interface NearMatch<T> {
  request: T;
  similarity: number;
}

/** Other requests near-identical to a new one, most similar first. */
export function findNearIdentical<T extends CampaignCandidate>(
  newRequest: { id?: string; sourceText: string; arrivalAt: string },
  others: readonly T[],
): NearMatch<T>[] {
  const mine = shingles(newRequest.sourceText);
  const matches: NearMatch<T>[] = [];
  for (const other of others) {
    if (other.id === newRequest.id || !other.sourceText) continue;
    if (dayDistance(newRequest.arrivalAt, other.arrivalAt) > NEAR_IDENTICAL_DAYS) continue;
    const similarity = jaccard(mine, shingles(other.sourceText));
    if (similarity >= NEAR_IDENTICAL_SIMILARITY) matches.push({ request: other, similarity });
  }
  return matches.sort((a, b) => b.similarity - a.similarity);
}
