import { describe, expect, it } from 'vitest';
import {
  AI_DRAFT_DISCLAIMER,
  BUILT_IN_BLOCKS,
  composerPrefillOf,
  copyOfBuiltIn,
  draftClipboardText,
  humanizeKind,
  libraryBlocks,
  readDraftProvenance,
  readLetterDraft,
  type StoredBlock,
} from './canned-responses';
import type { ExemptionEntry } from './exemption-catalog';

const block = (over: Partial<StoredBlock> & Pick<StoredBlock, 'id' | 'title'>): StoredBlock => ({
  body: 'Body',
  category: 'other',
  active: true,
  order: null,
  sourceDefaultKey: null,
  ...over,
});

describe('libraryBlocks', () => {
  it('lists the six built-in blocks first when the agency has none', () => {
    expect(libraryBlocks([]).map((b) => b.id)).toEqual(BUILT_IN_BLOCKS.map((b) => b.id));
    expect(BUILT_IN_BLOCKS).toHaveLength(6);
  });

  it('drops a built-in block once copied (even inactive), brings it back when the copy goes', () => {
    const copy = {
      ...copyOfBuiltIn(BUILT_IN_BLOCKS[1]!),
      id: 'c1',
    };
    expect(copy.sourceDefaultKey).toBe('too-vague-clarify');
    const stored = [
      block({
        id: 'c1',
        title: copy.title,
        sourceDefaultKey: copy.sourceDefaultKey,
        active: false,
      }),
    ];
    const ids = libraryBlocks(stored).map((b) => b.id);
    expect(ids).not.toContain('default:too-vague-clarify');
    expect(ids).not.toContain('c1');
    expect(libraryBlocks([]).map((b) => b.id)).toContain('default:too-vague-clarify');
  });

  it('orders the agency blocks by order then title and reads odd categories as General', () => {
    const own = libraryBlocks([
      block({ id: 'z', title: 'Zeta' }),
      block({ id: 'b', title: 'Beta', order: 2 }),
      block({ id: 'a', title: 'Alpha' }),
      block({ id: 'o', title: 'Omega', order: 1, category: 'legal-weird' }),
    ]).slice(6);
    expect(own.map((b) => b.id)).toEqual(['o', 'b', 'a', 'z']);
    expect(own[0]?.category).toBe('other');
    expect(own.every((b) => !b.system)).toBe(true);
  });
});

describe('AI letter drafts', () => {
  const catalog = new Map<string, ExemptionEntry>([
    [
      'privacy',
      {
        id: 'privacy',
        label: 'Privacy',
        citation: '87(2)(b)',
        paragraphRef: 'p-privacy',
        source: 'attorney-pack',
      },
    ],
    [
      'privacy-2',
      {
        id: 'privacy-2',
        label: 'Privacy again',
        citation: '87(2)(b)',
        paragraphRef: 'p-privacy',
        source: 'attorney-pack',
      },
    ],
    ['own', { id: 'own', label: 'Ours', citation: 'local', source: 'tenant-authored' }],
  ]);

  it('reads a draft leniently with its defaults', () => {
    expect(readLetterDraft('not json')).toEqual({
      templateKind: 'custom',
      subject: '',
      body: '',
      suggestedCannedCategory: null,
      citedExemptionIds: [],
      disclaimer: AI_DRAFT_DISCLAIMER,
    });
    const draft = readLetterDraft({
      v: 1,
      templateKind: 'denial',
      subject: 'Your request',
      body: 'We deny.',
      suggestedCannedCategory: 'strange',
      citedExemptionIds: ['privacy', '', 7, 'own'],
    });
    expect(draft.suggestedCannedCategory).toBe('other');
    expect(draft.citedExemptionIds).toEqual(['privacy', 'own']);
  });

  it('opens the composer with a known kind, the subject and each paragraph once', () => {
    const draft = readLetterDraft(
      JSON.stringify({
        templateKind: 'denial',
        subject: 'Re: permits',
        body: 'not carried',
        citedExemptionIds: ['own', 'privacy', 'privacy-2', 'unknown'],
      }),
    );
    expect(composerPrefillOf(draft, catalog)).toEqual({
      templateKind: 'denial',
      subject: 'Re: permits',
      values: {},
      exemptionRefs: ['p-privacy'],
    });
    expect(composerPrefillOf(readLetterDraft({ templateKind: 'poem' }), catalog).templateKind).toBe(
      'acknowledgment',
    );
  });

  it('copies subject and body, names its provenance only when complete, humanises kinds', () => {
    expect(draftClipboardText(readLetterDraft({ subject: 'S', body: 'B' }))).toBe('S\n\nB');
    expect(draftClipboardText(readLetterDraft({ body: 'B' }))).toBe('B');
    expect(readDraftProvenance('{"modelId":"m","promptVersion":"3"}')).toEqual({
      modelId: 'm',
      promptVersion: '3',
      confidence: 0,
    });
    expect(readDraftProvenance({ modelId: 'm' })).toBeNull();
    expect(humanizeKind('fee-estimate')).toBe('Fee estimate');
  });
});
