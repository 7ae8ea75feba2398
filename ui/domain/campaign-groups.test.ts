import { describe, expect, it } from 'vitest';
import { detectCampaignGroups, prefixLength } from './campaign-groups';
import {
  NEAR_IDENTICAL_DAYS,
  NEAR_IDENTICAL_SIMILARITY,
  dayDistance,
  jaccard,
  shingles,
} from './campaign-similarity';

const letter =
  'Under FOIL I request all emails between the mayor and the developer about the Elm Street rezoning since January';
const request = (
  id: string,
  sourceText: string,
  day: number,
  extra: { campaignGroupId?: string; campaignRole?: string } = {},
) => ({
  id,
  displayId: id,
  sourceText,
  arrivalAt: new Date(Date.UTC(2026, 2, day, 14)).toISOString(),
  ...extra,
});
const ids = (groups: { members: { id: string }[] }[]) =>
  groups.map((g) => g.members.map((m) => m.id));

describe('groups of near-identical requests', () => {
  it('joins through the chain, keeps list order, and puts the largest group first', () => {
    const groups = detectCampaignGroups([
      request('a', letter, 1),
      request('x', 'Minutes of the planning board for May', 2),
      request('b', letter + ' please', 3),
      request('y', 'Minutes of the planning board for May', 2),
      request('c', letter + ' please thank you', 9), // like b, 8 days from a: joined through b
      request('far', letter, 12), // 9 days from b, 3 from c: joined through c
      request('lone', letter, 30), // weeks later
      request('empty', ' -- ', 1),
      request('a-again', letter, 1), // the same letter the same day as a
    ]);
    expect(ids(groups)).toEqual([
      ['a', 'b', 'c', 'far', 'a-again'],
      ['x', 'y'],
    ]);
    expect(groups.map((g) => [g.groupId, g.persisted])).toEqual([
      ['pending-0', false],
      ['pending-1', false],
    ]);
  });

  it('a group with any member already confirmed carries that stored id', () => {
    const groups = detectCampaignGroups([
      request('a', letter, 1),
      request('b', letter, 2, { campaignGroupId: 'g-7', campaignRole: 'member' }),
    ]);
    expect(groups).toEqual([expect.objectContaining({ groupId: 'g-7', persisted: true })]);
  });

  it.each([7, 11, 23, 101])(
    'finds exactly the groups that comparing every pair finds (%i)',
    (start) => {
      // Texts from a small vocabulary, so that many pairs are near the threshold.
      let seed = start;
      const next = (n: number) => {
        seed = (seed * 1103515245 + 12345) % 2 ** 31;
        return seed % n;
      };
      const vocabulary = [
        'copies',
        'of',
        'the',
        'permit',
        'file',
        'minutes',
        'board',
        'road',
        'final',
      ];
      const base = Array.from({ length: 12 }, () => vocabulary[next(vocabulary.length)]);
      const requests = Array.from({ length: 400 }, (_, i) => {
        const text = base.map((w) => (next(12) === 0 ? vocabulary[next(vocabulary.length)] : w));
        return request(`r${i}`, text.slice(0, 3 + next(10)).join(' '), 1 + next(20));
      });

      const parent = requests.map((_, i) => i);
      const find = (i: number): number => (parent[i] === i ? i : find(parent[i]!));
      const sets = requests.map((r) => shingles(r.sourceText));
      for (let i = 0; i < requests.length; i++)
        for (let j = 0; j < i; j++)
          if (
            dayDistance(requests[i]!.arrivalAt, requests[j]!.arrivalAt) <= NEAR_IDENTICAL_DAYS &&
            jaccard(sets[i]!, sets[j]!) >= NEAR_IDENTICAL_SIMILARITY
          )
            parent[find(i)] = find(j);
      const expected = new Map<number, string[]>();
      requests.forEach((r, i) => expected.set(find(i), [...(expected.get(find(i)) ?? []), r.id]));
      const everyPair = [...expected.values()].filter((g) => g.length > 1);

      const found = ids(detectCampaignGroups(requests));
      expect(everyPair.length).toBeGreaterThan(3);
      expect(new Set(found.map((g) => g.join()))).toEqual(new Set(everyPair.map((g) => g.join())));
    },
  );

  it.each([
    [1, 1],
    [3, 1],
    [10, 4],
    [11, 4],
  ])('a set of %i shingles is probed by its %i rarest', (size, length) => {
    expect(prefixLength(size)).toBe(length);
  });
});
