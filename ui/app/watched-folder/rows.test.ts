import { describe, expect, it } from 'vitest';
import {
  addDetected,
  buildTargets,
  checkedRow,
  isUploadable,
  messageOr,
  pendingCount,
  pickedPath,
  type DetectedFile,
} from './rows';

const row = (id: string, extra: Partial<DetectedFile> = {}): DetectedFile => ({
  id,
  path: id,
  name: id,
  status: 'detected',
  ...extra,
});

describe('detected rows', () => {
  it('adds a path once', () => {
    const first = addDetected([], '/s/a.pdf', 'a.pdf');
    expect(first.added).toBe(true);
    const again = addDetected(first.rows, '/s/a.pdf', 'a.pdf');
    expect(again.added).toBe(false);
    expect(again.rows).toHaveLength(1);
  });

  it('marks files already in custody and batch twins as duplicates', () => {
    const known = new Set(['aaa']);
    expect(checkedRow(row('x'), 'aaa', known, []).status).toBe('duplicate');
    expect(checkedRow(row('x'), 'aaa', known, []).note).toBe(
      'Already uploaded — this file’s contents are already in custody.',
    );
    const batch = [row('first', { status: 'ready', contentHash: 'bbb' }), row('second')];
    const second = checkedRow(row('second'), 'bbb', known, batch);
    expect([second.status, second.note]).toEqual([
      'duplicate',
      'Duplicate of another detected file in this batch.',
    ]);
    const afterSkip = [row('first', { status: 'skipped', contentHash: 'bbb' })];
    expect(checkedRow(row('second'), 'bbb', known, afterSkip).status).toBe('ready');
  });

  it('makes a file with an unknown hash ready without one', () => {
    expect(checkedRow(row('gone'), null, new Set(), [])).toMatchObject({
      status: 'ready',
      contentHash: undefined,
    });
  });

  it('counts pending rows and uploadable ones', () => {
    const rows = [
      row('a'),
      row('b', { status: 'ready' }),
      row('c', { status: 'ready', targetWorkOrderId: 'w' }),
      row('d', { status: 'done' }),
    ];
    expect(pendingCount(rows)).toBe(3);
    expect(rows.filter(isUploadable).map((r) => r.id)).toEqual(['c']);
  });
});

describe('buildTargets', () => {
  it('keeps work orders in progress, labels and sorts them', () => {
    const targets = buildTargets(
      [
        { id: 'w1', requestId: 'r2', status: 'in_progress' },
        { id: 'w2', requestId: 'r1', status: 'in_progress' },
        { id: 'w3', requestId: 'r1', status: 'closed' },
        { id: 'w4', requestId: 'missing', status: 'in_progress' },
      ],
      [
        { id: 'r1', displayId: 'REQ-2024-0002', sourceText: '', requesterName: 'Ann' },
        { id: 'r2', displayId: 'REQ-2024-0001', sourceText: 'Police logs' },
      ],
    );
    expect(targets).toEqual([
      { workOrderId: 'w4', requestId: 'missing', requestLabel: 'missing' },
      {
        workOrderId: 'w1',
        requestId: 'r2',
        requestLabel: 'REQ-2024-0001',
        requestSubtitle: 'Police logs',
      },
      { workOrderId: 'w2', requestId: 'r1', requestLabel: 'REQ-2024-0002', requestSubtitle: 'Ann' },
    ]);
    expect(buildTargets([{ id: 'w', requestId: 'r', status: 'closed' }], [])).toEqual([]);
  });
});

it('reads the picker answer and error messages', () => {
  expect([
    pickedPath('/a'),
    pickedPath(['/b', '/c']),
    pickedPath([]),
    pickedPath(null),
    pickedPath([3]),
  ]).toEqual(['/a', '/b', null, null, null]);
  expect(messageOr('host says no', 'fallback')).toBe('fallback');
  expect(messageOr(new Error('boom'), 'fallback')).toBe('boom');
});
