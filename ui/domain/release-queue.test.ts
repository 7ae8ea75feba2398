import { describe, expect, it } from 'vitest';
import type { DeadlineLight } from './deadline-light';
import { buildReleaseQueue, currentPackage, type QueueRequest } from './release-queue';

const lights: Record<string, DeadlineLight> = {
  '2026-01-05': 'over',
  '2026-02-01': 'warn',
  '2026-03-01': 'ok',
  '2026-03-02': 'ok',
};
const lightOf = (due: string | null) => (due ? (lights[due] ?? 'ok') : 'neutral');

describe('currentPackage', () => {
  it('prefers a delivered package, then the later send, then the smaller id', () => {
    expect(
      currentPackage([
        { id: 'b', status: 'assembled' },
        { id: 'a', status: 'sent', sentAt: '2026-01-01T00:00:00Z' },
      ]),
    ).toEqual({ id: 'a', sent: true, deliveredTo: null, sentAt: '2026-01-01T00:00:00Z' });
    expect(
      currentPackage([
        { id: 'x', status: 'sent', sentAt: '2026-01-01T00:00:00Z' },
        { id: 'y', status: 'downloaded', sentAt: '2026-02-01T00:00:00Z' },
      ])?.id,
    ).toBe('y');
    expect(currentPackage([{ id: 'n2' }, { id: 'n1' }])?.id).toBe('n1');
  });

  it('ignores revoked packages and packages without an id', () => {
    expect(
      currentPackage([
        { id: 'r', status: 'sent', revokedAt: '2026-01-02T00:00:00Z' },
        { status: 'sent' },
      ]),
    ).toBeNull();
  });
});

describe('buildReleaseQueue', () => {
  const requests: QueueRequest[] = [
    { id: 'r1', displayId: 'REQ-2026-0003', substantiveResponseDue: '2026-03-01' },
    { id: 'r2', displayId: 'REQ-2026-0002', initialResponseDue: '2026-01-05' },
    { id: 'r3', displayId: 'REQ-2026-0001' },
    { id: 'r4', displayId: 'REQ-2026-0004', initialResponseDue: '2026-03-01' },
    { id: 'r5', displayId: 'REQ-2026-0005' },
  ];

  it('lists requests with releasable files or an undelivered package, worst light first', () => {
    const rows = buildReleaseQueue(
      requests,
      [
        { requestId: 'r1', state: 'cleared' },
        { requestId: 'r1', state: 'redacted' },
        { requestId: 'r1', state: 'locked_internal', pairedRedactedId: 'x' },
        { requestId: 'r1', state: 'cleared', pairedRedactedId: 'y' },
        { requestId: 'r2', state: 'redacted' },
        { requestId: 'r4', state: 'withheld' },
        { requestId: 'r5', state: 'internal_pending_review' },
      ],
      [
        { requestId: 'r1', status: 'in_progress' },
        { requestId: 'r1', status: 'returned' },
      ],
      [
        { id: 'p3', requestId: 'r3', status: 'assembled' },
        { id: 'p5', requestId: 'r5', status: 'sent', sentAt: '2026-01-01T00:00:00Z' },
      ],
      lightOf,
    );
    expect(rows.map((r) => r.id)).toEqual(['r2', 'r1', 'r3']);
    const r1 = rows.find((r) => r.id === 'r1');
    expect(r1?.filesReady).toBe(2);
    expect(r1?.pendingResponses).toBe(1);
    expect(r1?.due).toBe('2026-03-01');
    expect(rows.find((r) => r.id === 'r3')?.current).toEqual({
      id: 'p3',
      sent: false,
      deliveredTo: null,
      sentAt: null,
    });
    expect(rows.find((r) => r.id === 'r3')?.requesterName).toBe('—');
  });

  it('orders equal lights by due date with missing dates last, then by display id', () => {
    const rows = buildReleaseQueue(
      [
        { id: 'a', displayId: 'REQ-2', substantiveResponseDue: '2026-03-02' },
        { id: 'b', displayId: 'REQ-3', substantiveResponseDue: '2026-03-01' },
        { id: 'c', displayId: 'REQ-1', substantiveResponseDue: '2026-03-01' },
      ],
      ['a', 'b', 'c'].map((requestId) => ({ requestId, state: 'cleared' })),
      [],
      [],
      lightOf,
    );
    expect(rows.map((r) => r.displayId)).toEqual(['REQ-1', 'REQ-3', 'REQ-2']);
  });

  describe('a delivered package takes the request out of the queue', () => {
    const sent = { id: 'p', requestId: 'r', status: 'sent', sentAt: '2026-02-01T15:00:00Z' };
    const cases: Array<{
      name: string;
      files: Array<{ state: string; decidedAt?: string; createdAt?: string }>;
      packages: Array<Record<string, string>>;
      listed: boolean;
    }> = [
      {
        name: 'files decided before the send',
        files: [{ state: 'cleared', decidedAt: '2026-02-01T14:59:00Z' }],
        packages: [sent],
        listed: false,
      },
      {
        name: 'a downloaded package counts as delivered',
        files: [{ state: 'cleared', decidedAt: '2026-01-30T10:00:00Z' }],
        packages: [{ ...sent, status: 'downloaded' }],
        listed: false,
      },
      {
        name: 'a file cleared after the send (an offset instant compares as an instant)',
        files: [
          { state: 'cleared', decidedAt: '2026-01-20T10:00:00Z' },
          { state: 'cleared', decidedAt: '2026-02-01T11:00:00-05:00' },
        ],
        packages: [sent],
        listed: true,
      },
      {
        name: 'a blacked-out copy made after the send',
        files: [{ state: 'redacted', createdAt: '2026-02-03T09:00:00Z' }],
        packages: [sent],
        listed: true,
      },
      {
        name: 'a file re-decided after an appeal',
        files: [
          {
            state: 'cleared',
            createdAt: '2026-01-02T09:00:00Z',
            decidedAt: '2026-03-01T09:00:00Z',
          },
        ],
        packages: [sent],
        listed: true,
      },
      {
        name: 'a revoked delivery leaves an assembled package to send',
        files: [{ state: 'cleared', decidedAt: '2026-01-20T10:00:00Z' }],
        packages: [
          { ...sent, revokedAt: '2026-02-02T00:00:00Z' },
          { id: 'q', requestId: 'r' },
        ],
        listed: true,
      },
    ];
    it.each(cases)('$name', ({ files, packages, listed }) => {
      const rows = buildReleaseQueue(
        [{ id: 'r', displayId: 'REQ-2026-0009' }],
        files.map((f) => ({ requestId: 'r', ...f })),
        [],
        packages,
        lightOf,
      );
      expect(rows.map((r) => r.id)).toEqual(listed ? ['r'] : []);
    });
  });
});
