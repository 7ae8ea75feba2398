import { describe, expect, it } from 'vitest';
import {
  activeAssignments,
  assignmentActions,
  byteText,
  closingFields,
  evidenceLabel,
  evidenceLinkError,
  hasLiveFiles,
  inScope,
  parseReturnSpec,
  progressText,
  scanNotice,
  specIsEmpty,
} from './assignment-rules';

const order = (id: string, status: string | null, internalDue: string | null, deptId = 'd1') => ({
  id,
  requestId: 'r',
  deptId,
  status,
  internalDue,
  updatedAt: null,
});

describe('assignments', () => {
  it('filters by scope only when one is set', () => {
    const orders = [order('a', 'routed', null, 'd1'), order('b', 'routed', null, 'd2')];
    expect(inScope(orders, null)).toHaveLength(2);
    expect(inScope(orders, [])).toHaveLength(2);
    expect(inScope(orders, ['d2']).map((o) => o.id)).toEqual(['b']);
  });

  it('sorts active work by internal target, missing last', () => {
    const list = activeAssignments([
      order('late', 'routed', null),
      order('b', 'in_progress', '2026-03-02'),
      order('done', 'returned', '2026-01-01'),
      order('a', 'acknowledged', '2026-03-01'),
    ]);
    expect(list.map((o) => o.id)).toEqual(['a', 'b', 'late']);
  });

  it.each([
    ['routed', false, ['Acknowledge', "This isn't for my department"]],
    ['acknowledged', true, ['Start work']],
    ['in_progress', true, ['These are all my records']],
    ['in_progress', false, ["We don't have these records"]],
    ['returned', false, []],
  ] as const)('%s with files=%s offers %j', (status, files, labels) => {
    expect(assignmentActions(status, files).map((a) => a.label)).toEqual(labels);
  });

  it('counts only files that are not discarded', () => {
    expect(hasLiveFiles([{ state: 'discarded' }])).toBe(false);
    expect(hasLiveFiles([{ state: 'discarded' }, { state: null }])).toBe(true);
  });

  it('sends each closing form with its trimmed note', () => {
    expect(closingFields('no-records', ' Evidence room ')).toEqual({
      to: 'returned',
      noResponsiveRecords: true,
      whereSearchedAttestation: 'Evidence room',
    });
    expect(closingFields('bounce', 'x')).toEqual({ to: 'bounced', bounceReason: 'x' });
  });
});

describe('return spec as stored', () => {
  it('reads leniently', () => {
    expect(specIsEmpty(parseReturnSpec('{oops'))).toBe(true);
    expect(specIsEmpty(parseReturnSpec('[1]'))).toBe(true);
    expect(
      parseReturnSpec({ recordTypes: [' a ', 'a', 3, ''], dateRange: { from: '2026-01-01' } }),
    ).toEqual({ recordTypes: ['a'], dateRange: { from: '2026-01-01' } });
  });
});

describe('bytes and scans', () => {
  it.each([
    [1_048_576, '1.0 MB'],
    [153_600, '150 KB'],
    [0, '0 B'],
    [-5, '0 B'],
    [Number.NaN, '0 B'],
    [1_572_864, '1.5 MB'],
    [125_829_120, '120 MB'],
  ])('%d bytes read %s', (n, text) => {
    expect(byteText(n)).toBe(text);
  });

  it('shows totals only when known', () => {
    expect(progressText(512, 2048)).toBe('512 B of 2 KB');
    expect(progressText(512, null)).toBe('512 B');
  });

  it('shows a scan notice for unfinished, flagged or skipped scans', () => {
    expect(scanNotice('clean')).toBeNull();
    expect(scanNotice('skipped')?.label).toBe('Not scanned');
    expect(scanNotice('pending')?.label).toBe('Scanning…');
    expect(scanNotice('infected')?.tone).toBe('over');
  });
});

describe('outside evidence links', () => {
  const base = { provider: 'axon', deepLink: '', name: '', caseId: '', evidenceId: '' };
  it.each([
    [{ provider: 'dropbox' }, 'unknown provider: dropbox'],
    [{}, 'a deep link is required'],
    [{ deepLink: 'http://x.evidence.com/a' }, 'deep link must be a valid https URL'],
    [{ deepLink: 'not a link' }, 'deep link must be a valid https URL'],
    [{ deepLink: 'https://evidence.com.evil.net/a' }, 'link host "evidence.com.evil.net"'],
    [{ provider: 'other', deepLink: 'https://share.example.org//' }, 'a reference needs a case id'],
  ])('%j is refused', (change, message) => {
    expect(evidenceLinkError({ ...base, ...change })).toContain(message);
  });

  it('accepts a specific item or an id, and labels it', () => {
    expect(evidenceLinkError({ ...base, deepLink: 'https://town.evidence.com/e/42' })).toBeNull();
    expect(
      evidenceLinkError({ ...base, provider: 'other', deepLink: 'https://x.org', caseId: 'C1' }),
    ).toBeNull();
    expect(evidenceLabel({ ...base, evidenceId: '42' })).toBe(
      'Axon Evidence (evidence.com) · evidence 42',
    );
    expect(evidenceLabel({ ...base, caseId: 'C1' })).toContain('· case C1');
    expect(evidenceLabel({ ...base, name: ' Clip ' })).toBe('Clip');
  });
});
