import { describe, expect, it } from 'vitest';
import {
  checkTransition,
  isTerminalStatus,
  isTerminalWorkOrder,
  type MachineKind,
} from './status-machines';
import { readVectors } from './test-vectors';

interface TransitionVector {
  name: string;
  kind: MachineKind;
  from: string;
  to: string;
  force?: boolean;
  expected: unknown;
}

interface TerminalVector {
  kind: MachineKind;
  status: string;
  expected: boolean;
}

const statusVectors = readVectors<{ transitions: TransitionVector[]; terminal: TerminalVector[] }>(
  'status/transitions.json',
);

describe('shared status vectors', () => {
  it.each(statusVectors.transitions.map((v) => [v.name, v] as const))('%s', (_name, v) => {
    expect(checkTransition(v.kind, v.from, v.to, v.force ?? false)).toEqual(v.expected);
  });

  it.each(statusVectors.terminal.map((v) => [`${v.kind} ${v.status}`, v] as const))(
    'terminal: %s',
    (_name, v) => {
      expect(isTerminalStatus(v.kind, v.status)).toBe(v.expected);
    },
  );
});

describe('checkTransition', () => {
  it.each<[MachineKind, string, string, boolean, unknown]>([
    ['request', 'intake', 'routed', false, { ok: true }],
    ['request', 'routed', 'assembling', false, { ok: true }],
    ['request', 'assembling', 'withdrawn', false, { ok: true }],
    ['request', 'responded', 'closed', false, { ok: true }],
    [
      'request',
      'responded',
      'withdrawn',
      false,
      { ok: false, reason: 'illegal request transition responded → withdrawn' },
    ],
    [
      'request',
      'intake',
      'closed',
      false,
      { ok: false, reason: 'illegal request transition intake → closed' },
    ],
    ['request', 'intake', 'closed', true, { ok: true, forced: true }],
    ['request', 'responded', 'withdrawn', true, { ok: true, forced: true }],
    [
      'request',
      'closed',
      'intake',
      true,
      { ok: false, reason: 'closed is final; cannot force out of closed' },
    ],
    [
      'request',
      'deflected',
      'withdrawn',
      true,
      { ok: false, reason: 'withdrawn is only reachable from a live state' },
    ],
    ['request', 'withdrawn', 'intake', true, { ok: true, forced: true }],
    ['request', 'intake', 'intake', false, { ok: false, reason: 'no-op transition (from === to)' }],
    ['request', 'open', 'closed', false, { ok: false, reason: 'unknown request status: open' }],
    ['request', 'intake', 'done', true, { ok: false, reason: 'unknown request status: done' }],
    ['workOrder', 'routed', 'in_progress', false, { ok: true }],
    ['workOrder', 'in_progress', 'returned', false, { ok: true }],
    ['workOrder', 'routed', 'expired_rerouted', false, { ok: true }],
    [
      'workOrder',
      'acknowledged',
      'expired-rerouted',
      false,
      { ok: false, reason: 'illegal workOrder transition acknowledged → expired-rerouted' },
    ],
    ['workOrder', 'in-progress', 'acknowledged', true, { ok: true, forced: true }],
    [
      'workOrder',
      'returned',
      'in_progress',
      true,
      { ok: false, reason: 'work order returned is terminal; re-chase creates a new order' },
    ],
    [
      'workOrder',
      'expired_rerouted',
      'routed',
      true,
      {
        ok: false,
        reason: 'work order expired_rerouted is terminal; re-chase creates a new order',
      },
    ],
    [
      'workOrder',
      'in_progress',
      'in-progress',
      false,
      { ok: false, reason: 'no-op transition (from === to)' },
    ],
    [
      'workOrder',
      'closed',
      'routed',
      false,
      { ok: false, reason: 'unknown workOrder status: closed' },
    ],
    [
      'workOrder',
      'constructor',
      'routed',
      false,
      { ok: false, reason: 'unknown workOrder status: constructor' },
    ],
  ])('%s %s → %s (force %s)', (kind, from, to, force, expected) => {
    expect(checkTransition(kind, from, to, force)).toEqual(expected);
  });
});

describe('isTerminalWorkOrder', () => {
  it.each([
    ['returned', true],
    ['bounced', true],
    ['recalled', true],
    ['expired_rerouted', true],
    ['expired-rerouted', true],
    ['routed', false],
    ['in_progress', false],
    ['acknowledged', false],
  ])('%s → %s', (status, expected) => {
    expect(isTerminalWorkOrder(status)).toBe(expected);
  });
});
