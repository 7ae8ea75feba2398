import { describe, expect, it } from 'vitest';
import {
  appealDeterminedEvent,
  filesToRequeue,
  reopenedText,
  requeueFailureText,
  splitAppeals,
  stateCopyAddress,
  stateCopyMailto,
} from './appeal-board';

describe('splitAppeals', () => {
  it('lists remanded appeals as open, oldest first; decided newest first', () => {
    const { open, decided } = splitAppeals([
      { id: 'a', requestId: 'r', status: 'received', receivedAt: '2026-02-01' },
      { id: 'b', requestId: 'r', status: 'remanded', receivedAt: '2026-01-01' },
      { id: 'c', requestId: 'r', status: 'determined', determinedAt: '2026-01-05' },
      { id: 'd', requestId: 'r', status: 'determined', determinedAt: '2026-03-05' },
    ]);
    expect(open.map((a) => a.id)).toEqual(['b', 'a']);
    expect(decided.map((a) => a.id)).toEqual(['d', 'c']);
  });
});

describe('filesToRequeue', () => {
  const appeal = { id: 'ap', requestId: 'r' };
  const files = [
    { id: 'cleared', requestId: 'r', state: 'cleared' },
    { id: 'redacted', requestId: 'r', state: 'redacted' },
    { id: 'withheld', requestId: 'r', state: 'withheld' },
    { id: 'locked', requestId: 'r', state: 'locked_internal' },
    { id: 'discarded', requestId: 'r', state: 'discarded' },
    { id: 'pending', requestId: 'r', state: 'internal_pending_review' },
    { id: 'again', requestId: 'r', state: 'cleared', reopenedByAppealId: 'ap' },
    { id: 'other', requestId: 'x', state: 'cleared' },
  ];
  it('requeues nothing for an affirmed appeal', () => {
    expect(filesToRequeue(appeal, 'affirmed', files)).toEqual([]);
  });
  it('requeues decided files once per appeal for a partial one', () => {
    expect(filesToRequeue(appeal, 'partial', files).map((f) => f.id)).toEqual([
      'cleared',
      'redacted',
      'withheld',
      'locked',
    ]);
  });
});

describe('texts', () => {
  it('agree in number', () => {
    expect(requeueFailureText(1)).toContain('1 file could not');
    expect(requeueFailureText(1)).toContain('reopen it from');
    expect(requeueFailureText(2)).toContain('reopen them from');
    expect(reopenedText(['a.pdf', 'b.pdf'])).toBe(
      '2 files were reopened for re-review: a.pdf, b.pdf. Re-decide them, then assemble the corrected release.',
    );
  });

  it('builds the state-copy mail with an encoded subject and body', () => {
    const link = stateCopyMailto('coog@example.gov', 'determination', 'REQ-2026-0001', {
      id: 'a',
      requestId: 'r',
      receivedAt: '2026-04-01',
      contested: 'fees',
      determinationKind: 'reversed',
      determinedAt: '2026-04-08',
    });
    const url = new URL(link);
    expect(url.protocol).toBe('mailto:');
    expect(url.searchParams.get('subject')).toBe(
      'FOIL §89(4)(a) determination copy — REQ-2026-0001',
    );
    const body = url.searchParams.get('body') ?? '';
    expect(body).toContain('copy of the appeal determination');
    expect(body).toContain('Contests: Fees');
    expect(body).toContain('Determination: reversed (2026-04-08)');
  });
});

describe('stateCopyAddress', () => {
  it.each([
    [null, 'coog@dos.ny.gov'],
    [{ stateCopyEmail: null }, 'coog@dos.ny.gov'],
    [{ stateCopyEmail: '   ' }, 'coog@dos.ny.gov'],
    [{ stateCopyEmail: ' open@state.example ' }, 'open@state.example'],
  ])('%o goes to %s', (tenant, expected) => {
    expect(stateCopyAddress(tenant)).toBe(expected);
  });
});

describe('appealDeterminedEvent', () => {
  const stored = JSON.stringify([
    { type: 'appeal-received', date: '2026-04-01' },
    { type: 'appeal-determined', date: '2026-03-10', determinationKind: 'affirmed' },
  ]);
  it.each([
    ['a first decision', '[]', '2026-04-01', true],
    ['a decision on the day an appeal was received', stored, '2026-04-01', true],
    ['a second decision on the same day', stored, '2026-03-10', false],
    ['unreadable stored events', 'not json', '2026-04-01', true],
  ])('%s', (_name, events, date, appended) => {
    const event = appealDeterminedEvent(events, date, 'partial');
    expect(event).toEqual(
      appended ? { type: 'appeal-determined', date, determinationKind: 'partial' } : undefined,
    );
  });
});
