/**
 * Groups of near-identical requests among all of an agency's requests: every pair that passes
 * the near-identical test (`campaign-similarity`) is joined, and each cluster of two or more is a
 * group, largest first.
 *
 * Comparing every pair would be fifty million comparisons after a 10,000-row import, so pairs
 * are found through their rarest shingles first (prefix filtering): two sets whose Jaccard
 * similarity reaches t share at least one of the |x| − ⌈t·|x|⌉ + 1 rarest shingles of each, and
 * a pair whose sizes, or whose shingles still ahead in that order, cannot reach t is dropped on
 * the way. Every pair left is then checked with the same test intake uses, so the answer is
 * exactly that of comparing every pair.
 */
import {
  NEAR_IDENTICAL_DAYS,
  NEAR_IDENTICAL_SIMILARITY,
  jaccard,
  shingles,
  utcDay,
  type CampaignCandidate,
} from './campaign-similarity';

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
  return size - leastOverlap(t * size) + 1;
}

/** ⌈x⌉, forgiving the rounding error of a product that should have been a whole number. */
function leastOverlap(x: number): number {
  return Math.ceil(x - 1e-9);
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
  const t = NEAR_IDENTICAL_SIMILARITY;
  const sets = requests.map((r) => (r.sourceText ? shingles(r.sourceText) : new Set<string>()));
  const days = requests.map((r) => utcDay(r.arrivalAt));
  const frequency = new Map<string, number>();
  for (const set of sets) for (const s of set) frequency.set(s, (frequency.get(s) ?? 0) + 1);
  const rarestFirst = (a: string, b: string) =>
    (frequency.get(a) ?? 0) - (frequency.get(b) ?? 0) || (a < b ? -1 : a > b ? 1 : 0);

  const groups = new UnionFind(requests.length);
  // Earlier requests by prefix shingle, with the shingle's place in their rarest-first order.
  const byShingle = new Map<string, { request: number; at: number }[]>();
  // Per probing request: shingles seen shared with each earlier one so far, -1 once ruled out.
  const shared = new Int32Array(requests.length);
  const probedBy = new Int32Array(requests.length).fill(-1);
  // Requests with the same shingles on the same day are near each other and near the same
  // others: the first stands for the rest (a form letter sent thousands of times).
  const firstAlike = new Map<string, number>();
  sets.forEach((set, x) => {
    // An empty text or an unreadable arrival is near nothing.
    if (set.size === 0 || Number.isNaN(days[x])) return;
    const sx = set.size;
    const ordered = [...set].sort(rarestFirst);
    const alikeKey = `${days[x]}\u0000${ordered.join('\u0001')}`;
    const alike = firstAlike.get(alikeKey);
    if (alike !== undefined) {
      groups.union(alike, x);
      return;
    }
    firstAlike.set(alikeKey, x);
    const prefix = ordered.slice(0, prefixLength(sx));
    const touched: number[] = [];
    prefix.forEach((shingle, i) => {
      for (const { request: y, at: j } of byShingle.get(shingle) ?? []) {
        if (probedBy[y] !== x) {
          probedBy[y] = x;
          shared[y] = 0;
          touched.push(y);
        }
        if (shared[y] === -1) continue;
        const sy = sets[y]?.size ?? 0;
        // Jaccard of at least t needs the smaller set at least t times the larger and, of the
        // shingles still ahead in both orders, enough to reach t·(|x| + |y|)/(1 + t) shared.
        const needed = leastOverlap((t / (1 + t)) * (sx + sy));
        const possible = (shared[y] ?? 0) + 1 + Math.min(sx - i - 1, sy - j - 1);
        shared[y] =
          Math.min(sx, sy) >= leastOverlap(t * Math.max(sx, sy)) && possible >= needed
            ? (shared[y] ?? 0) + 1
            : -1;
      }
    });
    for (const y of touched) {
      if ((shared[y] ?? 0) <= 0 || groups.find(x) === groups.find(y)) continue;
      if (Math.abs((days[x] ?? 0) - (days[y] ?? 0)) > NEAR_IDENTICAL_DAYS) continue;
      if (jaccard(set, sets[y] ?? new Set()) >= t) groups.union(x, y);
    }
    prefix.forEach((shingle, at) => {
      const list = byShingle.get(shingle);
      if (list) list.push({ request: x, at });
      else byShingle.set(shingle, [{ request: x, at }]);
    });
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
