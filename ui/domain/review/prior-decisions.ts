/**
 * Reusing an earlier decision on an identical file (same content hash) made
 * on another request.
 */
import { storedSpelling } from '../status-machines';

export interface PriorDecision {
  nodeId: string;
  requestId: string;
  state: 'cleared' | 'withheld';
  exemptions: string[];
  decidedBy: string;
  decidedAt: string | null;
}

export interface DecidedFile {
  id: string;
  requestId?: string | null;
  state?: string | null;
  contentHash?: string | null;
  exemptions?: readonly (string | null)[] | null;
  decidedBy?: string | null;
  decidedAt?: string | null;
}

/** Every cleared or withheld file with a content hash, grouped by that hash. */
export function priorDecisionsByHash(files: readonly DecidedFile[]): Map<string, PriorDecision[]> {
  const byHash = new Map<string, PriorDecision[]>();
  for (const f of files) {
    const state = storedSpelling(f.state);
    if (!f.contentHash || (state !== 'cleared' && state !== 'withheld')) continue;
    const entry: PriorDecision = {
      nodeId: f.id,
      requestId: f.requestId ?? '',
      state,
      exemptions: (f.exemptions ?? []).filter((e): e is string => typeof e === 'string'),
      decidedBy: f.decidedBy || '—',
      decidedAt: f.decidedAt ?? null,
    };
    const list = byHash.get(f.contentHash);
    if (list) list.push(entry);
    else byHash.set(f.contentHash, [entry]);
  }
  return byHash;
}

export type ReuseOffer =
  | { kind: 'none' }
  | { kind: 'conflict'; decisions: PriorDecision[] }
  | { kind: 'earlier'; decision: PriorDecision; reusable: boolean };

/**
 * What the card offers for a file: nothing, a conflict (identical file decided
 * differently elsewhere), or the newest earlier decision and whether it can be
 * reused (cleared, or withheld with at least one reason).
 */
export function reuseOffer(
  file: { requestId?: string | null; contentHash?: string | null },
  byHash: ReadonlyMap<string, readonly PriorDecision[]>,
): ReuseOffer {
  if (!file.contentHash) return { kind: 'none' };
  const others = (byHash.get(file.contentHash) ?? [])
    .filter((d) => d.requestId !== (file.requestId ?? ''))
    .slice()
    .sort((a, b) => (b.decidedAt ?? '').localeCompare(a.decidedAt ?? ''));
  if (others.length === 0) return { kind: 'none' };
  if (new Set(others.map((d) => d.state)).size > 1) return { kind: 'conflict', decisions: others };
  const decision = others[0]!;
  const reusable = decision.state === 'cleared' || decision.exemptions.length > 0;
  return { kind: 'earlier', decision, reusable };
}

export const PRIOR_STATE_WORDS: Readonly<Record<PriorDecision['state'], string>> = {
  cleared: 'released',
  withheld: 'kept private',
};
