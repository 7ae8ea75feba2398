import { describe, expect, it } from 'vitest';
import { campaignNoticeText } from './campaign-hint';

describe('campaignNoticeText', () => {
  it.each([
    [
      ['REQ-2026-0101'],
      'This looks like 1 near-identical request already on file this week (REQ-2026-0101). It may be part of a campaign.',
    ],
    [
      ['A', 'B', 'C'],
      'This looks like 3 near-identical requests already on file this week (A, B, C). It may be part of a campaign.',
    ],
    [
      ['A', 'B', 'C', 'D'],
      'This looks like 4 near-identical requests already on file this week (A, B, C…). It may be part of a campaign.',
    ],
  ])('%o', (ids, text) => {
    expect(campaignNoticeText(ids)).toBe(text);
  });
});
