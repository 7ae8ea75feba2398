import { describe, expect, it } from 'vitest';
import {
  branchesText,
  buildReturnSpec,
  confidenceLabel,
  departmentHints,
  EMPTY_FORM,
  needsRouting,
  routingSuggestions,
  splitList,
} from './routing-rules';
import { gateTipText, noticeText, noticeVisible, readAutoRoute } from './auto-route-notice';

describe('needsRouting', () => {
  it.each([
    ['intake', [], true],
    [null, [], true],
    ['routed', [], true],
    ['routed', ['routed'], true],
    ['routed', ['acknowledged'], false],
    ['routed', ['acknowledged', 'returned', 'in_progress'], false],
    ['routed', ['acknowledged', 'bounced'], true],
    ['routed', ['recalled'], true],
    ['routed', [null], true],
    ['assembling', ['routed'], false],
    ['closed', [], false],
  ] as const)('%s with %j → %s', (status, orders, expected) => {
    expect(needsRouting(status, orders)).toBe(expected);
  });
});

describe('return spec', () => {
  it('splits lists without blanks or repeats', () => {
    expect(splitList('a, b,, a\nc')).toEqual(['a', 'b', 'c']);
  });

  it('instructions alone make no spec; one record type makes one with them', () => {
    expect(buildReturnSpec({ ...EMPTY_FORM, instructions: ' logs only ' })).toBeNull();
    expect(
      buildReturnSpec({ ...EMPTY_FORM, instructions: ' logs only ', recordTypes: 'logs' }),
    ).toEqual({ instructions: 'logs only', recordTypes: ['logs'] });
    expect(buildReturnSpec({ ...EMPTY_FORM, to: '2026-01-31' })).toEqual({
      dateRange: { to: '2026-01-31' },
    });
  });
});

describe('routing suggestions', () => {
  it('reads confidence from provenance first, skips unusable records and sorts', () => {
    const list = routingSuggestions([
      { id: 's1', requestId: 'r1', contentJson: '{"deptId":"d1","confidence":0.4}' },
      {
        id: 's2',
        requestId: 'r1',
        contentJson: { deptId: 'd2', recordTypes: ['Logs', '', 3], rationale: 'why' },
        provenanceJson: '{"confidence":0.7}',
      },
      { id: 's3', requestId: 'r1', contentJson: { deptId: 'd3' } },
      { id: 's4', requestId: 'r1', contentJson: 'not json' },
      { id: 's5', requestId: null, contentJson: { deptId: 'd1', confidence: 1 } },
    ]);
    expect(list.map((s) => s.suggestionId)).toEqual(['s2', 's1']);
    expect(list[0]).toMatchObject({ deptId: 'd2', recordTypes: ['Logs'], rationale: 'why' });
  });

  it('labels confidence as a clamped whole percent', () => {
    expect(confidenceLabel(0.856)).toBe('86% confidence');
    expect(confidenceLabel(1.7)).toBe('100% confidence');
  });
});

describe('department hints', () => {
  const catalogue = [
    { deptId: 'bld', name: 'Permits', keywords: ['zo', null] },
    { deptId: 'pd', name: 'Incident reports', keywords: ['body camera'] },
  ];
  it('matches record names and keywords of three letters or more', () => {
    const hints = departmentHints('Building PERMITS for 12 Main St, zo', catalogue);
    expect([...hints.entries()]).toEqual([['bld', ['Permits']]]);
    expect(departmentHints('the body camera video', catalogue).get('pd')).toEqual([
      'Incident reports',
    ]);
  });
});

describe('branches', () => {
  it('counts returned orders', () => {
    expect(branchesText([])).toBe('—');
    expect(branchesText(['returned', 'routed', null])).toBe('1 of 3');
  });
});

describe('automatic routing notice', () => {
  it('reads the answer and shows only inside the undo window with something routed', () => {
    const { skipped, notice } = readAutoRoute(
      'r1',
      '{"routed":[{}],"belowGate":[{},{}],"routedByEventId":"e1","threshold":0.9}',
      1000,
    );
    expect(skipped).toBe(false);
    expect(noticeText(notice)).toBe(
      'Sent to 1 department automatically; 2 less-certain guesses added as suggestions for you to confirm.',
    );
    expect(noticeVisible(notice, 25_999)).toBe(true);
    expect(noticeVisible(notice, 26_000)).toBe(false);
    expect(gateTipText(notice.threshold)).toContain('at least 90% sure');
    const none = readAutoRoute('r1', null, 0);
    expect(none.notice.threshold).toBe(0.85);
    expect(noticeVisible({ ...none.notice, belowGateCount: 2 }, 1)).toBe(false);
  });
});
