/**
 * The request and work-order status machines the client checks before asking
 * the backend to move a status. The backend stays the authority.
 */

export type MachineKind = 'request' | 'workOrder';

const REQUEST_MOVES: Readonly<Record<string, readonly string[]>> = {
  intake: ['routed', 'withdrawn', 'deflected'],
  routed: ['assembling', 'withdrawn', 'deflected'],
  assembling: ['responded', 'withdrawn', 'deflected'],
  responded: ['closed'],
  closed: [],
  withdrawn: [],
  deflected: [],
};

// Work-order statuses in hyphenated form.
const WORK_ORDER_MOVES: Readonly<Record<string, readonly string[]>> = {
  routed: ['acknowledged', 'in-progress', 'returned', 'bounced', 'recalled', 'expired-rerouted'],
  acknowledged: ['in-progress', 'returned', 'bounced', 'recalled'],
  'in-progress': ['returned', 'bounced', 'recalled'],
  returned: [],
  bounced: [],
  recalled: [],
  'expired-rerouted': [],
};

/** The form the machines compare: underscores turned into hyphens. */
export function hyphenated(status: string): string {
  return status.replace(/_/g, '-');
}

export type TransitionCheck = { ok: true; forced?: true } | { ok: false; reason: string };

/**
 * Whether a status move is allowed. Without `force` only the moves of the
 * machine pass; with `force` a move is allowed (and marked `forced`) unless it
 * leaves `closed`, enters `withdrawn` from a terminal request status, or leaves
 * a terminal work order (a re-chase creates a new order instead).
 */
export function checkTransition(
  kind: MachineKind,
  from: string,
  to: string,
  force = false,
): TransitionCheck {
  const moves = kind === 'request' ? REQUEST_MOVES : WORK_ORDER_MOVES;
  const f = hyphenated(from);
  const t = hyphenated(to);
  const fromMoves = Object.prototype.hasOwnProperty.call(moves, f) ? moves[f] : undefined;
  if (!fromMoves) return { ok: false, reason: `unknown ${kind} status: ${from}` };
  if (!Object.prototype.hasOwnProperty.call(moves, t))
    return { ok: false, reason: `unknown ${kind} status: ${to}` };
  if (f === t) return { ok: false, reason: 'no-op transition (from === to)' };
  if (fromMoves.includes(t)) return { ok: true };
  if (!force) return { ok: false, reason: `illegal ${kind} transition ${from} → ${to}` };
  const terminal = fromMoves.length === 0;
  if (kind === 'request') {
    if (f === 'closed') return { ok: false, reason: 'closed is final; cannot force out of closed' };
    if (t === 'withdrawn' && terminal)
      return { ok: false, reason: 'withdrawn is only reachable from a live state' };
    return { ok: true, forced: true };
  }
  if (terminal)
    return { ok: false, reason: `work order ${from} is terminal; re-chase creates a new order` };
  return { ok: true, forced: true };
}

/** True for the terminal work-order statuses (stored or hyphenated form). */
export function isTerminalWorkOrder(status: string): boolean {
  return ['returned', 'bounced', 'recalled', 'expired-rerouted'].includes(hyphenated(status));
}
