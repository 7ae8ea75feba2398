import { describe, expect, it } from 'vitest';
import {
  applyBulk,
  bulkEligibility,
  bulkPreviewLine,
  bulkSummary,
  decisionArgs,
  type BulkFile,
  type SingleDecision,
} from './bulk-decisions';

const file = (id: string, state: string, scanState: string | null): BulkFile => ({
  id,
  state,
  scanState,
});

const five = [
  file('a', 'internal_pending_review', 'clean'),
  file('b', 'internal_pending_review', 'skipped'),
  file('c', 'internal_pending_review', 'pending'),
  file('d', 'internal_pending_review', null),
  file('e', 'cleared', 'clean'),
];

describe('bulkSummary', () => {
  it.each([
    [
      {
        target: 'cleared' as const,
        applied: 2,
        skipped: [
          { reason: 'scan_pending' as const },
          { reason: 'not_pending' as const },
          { reason: 'scan_pending' as const },
        ],
        failed: 0,
      },
      '2 files set to “ok to release” · 3 skipped (1 already decided; 2 still being scanned for viruses)',
    ],
    [
      { target: 'withheld' as const, applied: 1, skipped: [], failed: 2 },
      "1 file set to “keep private — don't release” · 2 couldn't be changed (try again or decide individually)",
    ],
    [
      {
        target: 'needs_redaction' as const,
        applied: 0,
        skipped: [{ reason: 'scan_error' as const }, { reason: 'scan_infected' as const }],
        failed: 0,
      },
      "2 skipped (1 failed the virus scan; 1 the virus scan didn't finish)",
    ],
    [
      { target: 'cleared' as const, applied: 0, skipped: [], failed: 0 },
      'Nothing to do — no files were selected.',
    ],
  ])('%j', (outcome, text) => {
    expect(bulkSummary(outcome)).toBe(text);
  });
});

describe('bulkEligibility', () => {
  it('skips decided files and, for release only, files not clean', () => {
    const cleared = bulkEligibility(five, 'cleared');
    expect(cleared.eligible.map((f) => f.id)).toEqual(['a', 'b']);
    expect(cleared.skipped.map((s) => [s.file.id, s.reason])).toEqual([
      ['c', 'scan_pending'],
      ['d', 'scan_pending'],
      ['e', 'not_pending'],
    ]);
    expect(bulkEligibility(five, 'withheld').eligible.map((f) => f.id)).toEqual([
      'a',
      'b',
      'c',
      'd',
    ]);
    expect(
      bulkEligibility(
        [
          file('x', 'internal_pending_review', 'infected'),
          file('y', 'internal_pending_review', 'error'),
        ],
        'cleared',
      ).skipped.map((s) => s.reason),
    ).toEqual(['scan_infected', 'scan_error']);
  });

  it('reads the bar line with its skip counts', () => {
    expect(bulkPreviewLine('cleared', bulkEligibility(five, 'cleared'), 5)).toBe(
      'OK to release — applying to 2 of 5 selected · 1 skipped (already decided); 2 skipped (still being scanned for viruses)',
    );
  });
});

describe('applyBulk', () => {
  it('decides eligible files one by one and counts refusals without stopping', async () => {
    const calls: SingleDecision[] = [];
    const result = await applyBulk(
      five,
      'withheld',
      async (args) => {
        calls.push(args);
        if (args.fileId === 'b') throw new Error('version conflict');
      },
      ['87-2-b-privacy'],
    );
    expect(calls.map((c) => c.fileId)).toEqual(['a', 'b', 'c', 'd']);
    expect(calls[0]).toEqual({
      fileId: 'a',
      expectedState: 'internal_pending_review',
      to: 'withheld',
      exemptions: ['87-2-b-privacy'],
    });
    expect(result.applied.map((f) => f.id)).toEqual(['a', 'c', 'd']);
    expect(bulkSummary(result.outcome)).toBe(
      "3 files set to “keep private — don't release” · 1 skipped (1 already decided) · 1 couldn't be changed (try again or decide individually)",
    );
  });

  it('leaves out empty reasons and blank other text', () => {
    expect(decisionArgs('f', 'withheld', { exemptions: [], otherReason: '  ' })).toEqual({
      fileId: 'f',
      expectedState: 'internal_pending_review',
      to: 'withheld',
    });
    expect(decisionArgs('f', 'cleared', { adoptedFrom: 'g', otherReason: ' x ' })).toMatchObject({
      adoptedFrom: 'g',
      otherReason: 'x',
    });
  });
});
