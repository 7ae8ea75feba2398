import { describe, expect, it } from 'vitest';
import { priorDecisionsByHash, reuseOffer, type DecidedFile } from './prior-decisions';
import {
  buildThreads,
  filterEntries,
  progress,
  reviewBadge,
  senders,
  type InboxItem,
} from './inbox-threads';
import { pretickedIds, reviewAiSwitches, suggestionsByFile } from './suggestions';

describe('reuseOffer', () => {
  const decided = (
    id: string,
    requestId: string,
    state: string,
    extra: Partial<DecidedFile> = {},
  ): DecidedFile => ({
    id,
    requestId,
    state,
    contentHash: 'h',
    decidedBy: 'rita',
    ...extra,
  });
  const offer = (files: DecidedFile[]) =>
    reuseOffer({ requestId: 'mine', contentHash: 'h' }, priorDecisionsByHash(files));

  it('offers the newest earlier decision from another request', () => {
    const result = offer([
      decided('old', 'r1', 'withheld', {
        exemptions: ['87-2-b-privacy', null],
        decidedAt: '2025-01-01',
      }),
      decided('new', 'r2', 'withheld', {
        exemptions: ['87-2-e-law-enforcement'],
        decidedAt: '2025-02-01',
      }),
      decided('same-request', 'mine', 'cleared', { decidedAt: '2025-03-01' }),
    ]);
    expect(result).toMatchObject({ kind: 'earlier', reusable: true, decision: { nodeId: 'new' } });
  });

  it('shows a withheld decision without reasons but does not reuse it', () => {
    expect(offer([decided('x', 'r1', 'withheld', { exemptions: [] })])).toMatchObject({
      kind: 'earlier',
      reusable: false,
    });
  });

  it('reports a conflict when the same file was decided differently', () => {
    const result = offer([
      decided('a', 'r1', 'cleared'),
      decided('b', 'r2', 'withheld', { exemptions: ['x'] }),
    ]);
    expect(result.kind).toBe('conflict');
  });

  it('has nothing to offer without a hash or other requests', () => {
    expect(
      reuseOffer(
        { requestId: 'mine', contentHash: null },
        priorDecisionsByHash([decided('a', 'r1', 'cleared')]),
      ),
    ).toEqual({ kind: 'none' });
    expect(offer([decided('a', 'mine', 'cleared'), decided('p', 'r1', 'needs_redaction')])).toEqual(
      { kind: 'none' },
    );
  });
});

describe('buildThreads', () => {
  const item = (
    id: string,
    kind: string | null,
    meta: object,
    extra: Partial<InboxItem> = {},
  ): InboxItem => ({
    id,
    name: id,
    containerItemKind: kind,
    state: 'internal_pending_review',
    threadMetaJson: JSON.stringify(meta),
    ...extra,
  });

  it('groups attachments under their message and lists orphans last', () => {
    const entries = buildThreads([
      item('orphan.pdf', 'attachment', { parentMessageIndex: 9 }, { createdAt: '2027-01-01' }),
      item('message-3.txt', 'message', { date: '2025-01-03', subject: 'Budget', from: 'a@x.org' }),
      item('z.pdf', 'attachment', { parentMessageIndex: 2 }),
      item('b.pdf', 'attachment', { parentMessageIndex: 2 }),
      item('m0', 'message', {
        messageIndex: 0,
        date: '2025-01-01',
        subject: ' budget ',
        from: 'A@x.org',
      }),
      item('readme', null, {}, { createdAt: '2026-01-01' }),
    ]);
    expect(entries.map((e) => e.message.id)).toEqual([
      'm0',
      'message-3.txt',
      'readme',
      'orphan.pdf',
    ]);
    expect(entries[1]!.attachments.map((a) => a.id)).toEqual(['b.pdf', 'z.pdf']);
    expect(entries[0]!.dedupCount).toBe(2);
    expect(entries[1]!.dedupCount).toBe(2);
    expect(entries[2]!.dedupCount).toBe(1);
    expect(senders(entries)).toEqual(['A@x.org', 'a@x.org', '—']);
  });

  it('filters by decision, counting blacked-out items as needing blacking out', () => {
    const entries = buildThreads([
      item('m1', 'message', { messageIndex: 0, from: 'a' }, { state: 'cleared' }),
      item('att', 'attachment', { parentMessageIndex: 0 }, { state: 'redacted' }),
      item('m2', 'message', { messageIndex: 1, from: 'b' }),
    ]);
    expect(
      filterEntries(entries, { disposition: 'needs_redaction', custodian: 'all' }).map(
        (e) => e.message.id,
      ),
    ).toEqual(['m1']);
    expect(
      filterEntries(entries, { disposition: 'unreviewed', custodian: 'all' }).map(
        (e) => e.message.id,
      ),
    ).toEqual(['m2']);
    expect(
      filterEntries(entries, { disposition: 'all', custodian: 'b' }).map((e) => e.message.id),
    ).toEqual(['m2']);
    expect(progress(entries)).toEqual({ reviewed: 2, total: 3 });
    expect(reviewBadge({ id: 'x', state: 'locked_internal' })).toEqual({
      text: 'Blacked out',
      tone: 'redaction',
    });
    expect(reviewBadge({ id: 'x', state: null }).text).toBe('Not reviewed');
  });
});

describe('suggestions', () => {
  it('reads the last open suggestion per file and ignores bad JSON', () => {
    const { pii, exemption } = suggestionsByFile([
      {
        id: 's1',
        kind: 'pii',
        targetKind: 'fileNode',
        targetId: 'f',
        contentJson: '{"detections":[]}',
      },
      {
        id: 's2',
        kind: 'pii',
        targetKind: 'fileNode',
        targetId: 'f',
        contentJson: {
          detections: [
            { category: 'ssn', snippet: '***', locator: 'line 2', confidence: 0.9 },
            { category: '' },
          ],
        },
        provenanceJson: '{"modelId":"m"}',
      },
      { id: 's3', kind: 'pii', targetKind: 'fileNode', targetId: 'g', contentJson: 'nope' },
      {
        id: 's4',
        kind: 'exemption',
        targetKind: 'fileNode',
        targetId: 'f',
        contentJson: { exemptions: [{ id: 'a' }, { id: 'zz' }, { id: 'a' }] },
      },
    ]);
    expect(pii.get('f')).toMatchObject({
      id: 's2',
      modelId: 'm',
      detections: [{ category: 'ssn', locator: 'line 2' }],
    });
    expect(pii.has('g')).toBe(false);
    expect(pretickedIds(exemption.get('f')!.exemptions, new Set(['a', 'b']))).toEqual(['a']);
  });

  it.each([
    ['{"enabled":true,"kinds":{"pii":true}}', { pii: true, exemption: false }],
    ['{"enabled":"yes","kinds":{"pii":true,"exemption":true}}', { pii: false, exemption: false }],
    [null, { pii: false, exemption: false }],
  ])('switches %s', (config, expected) => {
    expect(reviewAiSwitches(config)).toEqual(expected);
  });
});
