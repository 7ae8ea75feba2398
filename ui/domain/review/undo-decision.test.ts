import { describe, expect, it } from 'vitest';
import { mayUndo, undoArgs, undoableDecisions, type DecidedFile } from './undo-decision';

const me = { names: ['u-1', 'ana'], isRao: false };
const rao = { names: ['u-9'], isRao: true };

describe('mayUndo', () => {
  const cases: Array<[string, DecidedFile, boolean, boolean]> = [
    // name, file, for me, for the records officer
    ['my clearance', { id: 'a', state: 'cleared', decidedBy: 'u-1' }, true, true],
    [
      'my withholding by sign-in name',
      { id: 'b', state: 'withheld', decidedBy: 'ana' },
      true,
      true,
    ],
    [
      'a black-out request (hyphenated)',
      { id: 'c', state: 'needs-redaction', decidedBy: 'u-1' },
      true,
      true,
    ],
    ["someone else's decision", { id: 'd', state: 'cleared', decidedBy: 'u-2' }, false, true],
    ['no recorded decider', { id: 'e', state: 'cleared' }, false, true],
    [
      'still pending',
      { id: 'f', state: 'internal_pending_review', decidedBy: 'u-1' },
      false,
      false,
    ],
    ['discarded', { id: 'g', state: 'discarded', decidedBy: 'u-1' }, false, false],
    ['a locked original', { id: 'h', state: 'locked_internal', decidedBy: 'u-1' }, false, false],
    ['a blacked-out copy', { id: 'i', state: 'redacted', decidedBy: 'u-1' }, false, false],
    [
      'needs blacking out but already has a copy',
      { id: 'j', state: 'needs_redaction', decidedBy: 'u-1', pairedRedactedId: 'k' },
      false,
      false,
    ],
  ];
  it.each(cases)('%s', (_name, file, forMe, forRao) => {
    expect(mayUndo(file, me)).toBe(forMe);
    expect(mayUndo(file, rao)).toBe(forRao);
  });
});

describe('undoableDecisions', () => {
  it('lists the newest of the viewer’s decisions first, up to the limit', () => {
    const files: DecidedFile[] = [
      { id: 'old', state: 'cleared', decidedBy: 'u-1', decidedAt: '2026-01-01T00:00:00Z' },
      { id: 'new', state: 'withheld', decidedBy: 'u-1', decidedAt: '2026-03-01T00:00:00Z' },
      { id: 'mid', state: 'cleared', decidedBy: 'u-1', decidedAt: '2026-02-01T00:00:00Z' },
      { id: 'theirs', state: 'cleared', decidedBy: 'u-2', decidedAt: '2026-04-01T00:00:00Z' },
    ];
    expect(undoableDecisions(files, me, 2).map((f) => f.id)).toEqual(['new', 'mid']);
    expect(undoableDecisions(files, rao, 10).map((f) => f.id)).toEqual([
      'theirs',
      'new',
      'mid',
      'old',
    ]);
  });
});

describe('undoArgs', () => {
  it('expects the stored state, so a file moved meanwhile is refused', () => {
    expect(undoArgs({ id: 'x', state: 'needs-redaction' })).toEqual({
      fileId: 'x',
      expectedState: 'needs_redaction',
      to: 'internal_pending_review',
    });
  });
});
