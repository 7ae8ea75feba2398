/**
 * The request and work-order status machines the client checks before asking
 * the backend to move a status. The table is the one the backend enforces
 * (backend/schema/status-machines.json, spelled as stored); the backend stays
 * the authority.
 */

import statusTable from '../../backend/schema/status-machines.json';

export type MachineKind = 'request' | 'workOrder';

type Moves = Readonly<Record<string, readonly string[]>>;

/** The shared table, frozen; it is spelled as stored. */
function comparedForm(table: Readonly<Record<string, readonly string[]>>): Moves {
  const moves: Record<string, readonly string[]> = {};
  for (const [from, targets] of Object.entries(table))
    moves[storedSpelling(from)] = Object.freeze(targets.map(storedSpelling));
  return Object.freeze(moves);
}

/**
 * A status or review state in the one spelling the server stores and sends
 * (lower case, underscores: "in_progress"). Rows written by older versions with
 * hyphens ("in-progress") still read as the same status.
 */
export function storedSpelling(status: string | null | undefined): string {
  return (status ?? '').replace(/-/g, '_');
}

const MOVES: Readonly<Record<MachineKind, Moves>> = Object.freeze({
  request: comparedForm(statusTable.request),
  workOrder: comparedForm(statusTable.workOrder),
});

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
  const moves = MOVES[kind];
  const f = storedSpelling(from);
  const t = storedSpelling(to);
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

/** True for a status of the machine that has no moves out (either spelling). */
export function isTerminalStatus(kind: MachineKind, status: string): boolean {
  const moves = MOVES[kind];
  const s = storedSpelling(status);
  return Object.prototype.hasOwnProperty.call(moves, s) && moves[s]?.length === 0;
}

/** True for the terminal work-order statuses (either spelling). */
export function isTerminalWorkOrder(status: string): boolean {
  return isTerminalStatus('workOrder', status);
}
