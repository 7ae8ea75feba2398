/**
 * Groups of near-identical requests among all of an agency's requests: every pair that passes
 * the near-identical test (`campaign-hint`) is joined, and each cluster of two or more is a
 * group, largest first.
 *
 * Comparing every pair would be fifty million comparisons after a 10,000-row import, so pairs
 * are found through their rarest shingles first (prefix filtering): two sets whose Jaccard
 * similarity reaches t share at least one of the |x| − ⌈t·|x|⌉ + 1 rarest shingles of each. Every
 * pair found that way is then checked with the same test intake uses, so the answer is exactly
 * that of comparing every pair.
 */
import {
  NEAR_IDENTICAL_DAYS,
  NEAR_IDENTICAL_SIMILARITY,
  dayDistance,
  jaccard,
  shingles,
  type CampaignCandidate,
} from './campaign-hint';

export interface GroupCandidate extends CampaignCandidate {
  campaignGroupId?: string | null;
  campaignRole?: string | null;
}

export interface CampaignGroup<T extends GroupCandidate> {
  /** The stored group id of a member when any has one, else `pending-<n>` in discovery order. */
  groupId: string;
  persisted: boolean;
  /** In the order of the list given. */
  members: T[];
}

/** How many of a set's rarest shingles any set at least `t` similar must share one of. */
export function prefixLength(size: number, t: number = NEAR_IDENTICAL_SIMILARITY): number {
  // One longer than the bound: a rounding error in t·size may then only cost a comparison.
  const overlap = Math.ceil(t * size - 1e-9);
  return Math.min(size, size - overlap + 2);
}

class UnionFind {
  private readonly parent: number[];
  constructor(n: number) {
    this.parent = Array.from({ length: n }, (_, i) => i);
  }
  find(i: number): number {
    let root = i;
    while (this.parent[root] !== root) root = this.parent[root] ?? root;
    for (let at = i; this.parent[at] !== root;) {
      const next = this.parent[at] ?? root;
      this.parent[at] = root;
      at = next;
    }
    return root;
  }
  union(a: number, b: number): void {
    const ra = this.find(a);
    const rb = this.find(b);
    if (ra !== rb) this.parent[Math.max(ra, rb)] = Math.min(ra, rb);
  }
}

export function detectCampaignGroups<T extends GroupCandidate>(
  requests: readonly T[],
): CampaignGroup<T>[] {
  const sets = requests.map((r) => (r.sourceText ? shingles(r.sourceText) : new Set<string>()));
  const frequency = new Map<string, number>();
  for (const set of sets) for (const s of set) frequency.set(s, (frequency.get(s) ?? 0) + 1);
  const rarestFirst = (a: string, b: string) =>
    (frequency.get(a) ?? 0) - (frequency.get(b) ?? 0) || (a < b ? -1 : a > b ? 1 : 0);

  const groups = new UnionFind(requests.length);
  const byShingle = new Map<string, number[]>();
  sets.forEach((set, i) => {
    if (set.size === 0) return;
    const prefix = [...set].sort(rarestFirst).slice(0, prefixLength(set.size));
    const seen = new Set<number>();
    for (const s of prefix) {
      for (const j of byShingle.get(s) ?? []) {
        if (seen.has(j)) continue;
        seen.add(j);
        if (groups.find(i) === groups.find(j)) continue;
        const other = requests[j];
        const mine = requests[i];
        if (dayDistance(mine?.arrivalAt, other?.arrivalAt) > NEAR_IDENTICAL_DAYS) continue;
        if (jaccard(set, sets[j] ?? new Set()) >= NEAR_IDENTICAL_SIMILARITY) groups.union(i, j);
      }
    }
    for (const s of prefix) {
      const list = byShingle.get(s);
      if (list) list.push(i);
      else byShingle.set(s, [i]);
    }
  });

  const clusters = new Map<number, T[]>();
  requests.forEach((r, i) => {
    if ((sets[i]?.size ?? 0) === 0) return;
    const root = groups.find(i);
    const members = clusters.get(root);
    if (members) members.push(r);
    else clusters.set(root, [r]);
  });
  let pending = 0;
  const found: CampaignGroup<T>[] = [];
  for (const members of clusters.values()) {
    if (members.length < 2) continue;
    const stored = members.find((m) => m.campaignGroupId)?.campaignGroupId;
    found.push(
      stored
        ? { groupId: stored, persisted: true, members }
        : { groupId: `pending-${pending++}`, persisted: false, members },
    );
  }
  // A stable sort keeps groups of one size in discovery order.
  return found.sort((a, b) => b.members.length - a.members.length);
}
