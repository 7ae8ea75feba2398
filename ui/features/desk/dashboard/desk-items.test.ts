import { describe, expect, it } from 'vitest';
import type { DeadlineLight } from '../../../domain/deadline-light';
import { tallyLights } from '../../../domain/light-tally';
import {
  deadlineTiles,
  emptyItemsText,
  filterNoticeText,
  INITIAL_DESK_VIEW,
  itemRowLabel,
  scopedItems,
  showsReviewQueueNotice,
  toggleFilter,
  visibleItems,
  withScope,
  type DeskItem,
} from './desk-items';

function item(
  key: string,
  light: DeadlineLight,
  owner: string | null,
  kind: DeskItem['kind'] = 'request',
): DeskItem {
  const it: DeskItem = { key, requestId: key, displayId: `REQ-2026-${key}`, kind, light };
  if (owner) it.owner = owner;
  return it;
}

const items = [
  item('0101', 'over', 'ana'),
  item('0102', 'over', 'ben'),
  item('0103', 'warn', 'ana'),
  item('0104', 'ok', null),
  item('0105', 'neutral', 'ana'),
  item('0101', 'warn', 'ana', 'appeal'),
];

describe('scope', () => {
  it('Mine keeps only the signed-in user’s items; All keeps everything', () => {
    expect(scopedItems(items, 'mine', 'ana').map((i) => i.key)).toEqual([
      '0101',
      '0103',
      '0105',
      '0101',
    ]);
    expect(scopedItems(items, 'all', 'ana')).toHaveLength(6);
  });

  it('Mine matches the user by any name they go by: the recorded user id or the sign-in name', () => {
    const mixed = [
      item('0201', 'ok', 'u-ana'),
      item('0202', 'ok', 'ana'),
      item('0203', 'ok', 'u-ben'),
    ];
    expect(scopedItems(mixed, 'mine', ['u-ana', 'ana']).map((i) => i.key)).toEqual([
      '0201',
      '0202',
    ]);
    expect(scopedItems(mixed, 'mine', [])).toEqual([]);
    expect(scopedItems([item('0204', 'ok', null)], 'mine', [''])).toEqual([]);
  });

  it.each([null, undefined, ''])(
    'Mine is empty when the user name is unknown (%s), even for unowned items',
    (user) => {
      expect(scopedItems(items, 'mine', user)).toEqual([]);
    },
  );

  it('changing the scope clears the light filter; re-picking the same scope keeps it', () => {
    const filtered = toggleFilter(INITIAL_DESK_VIEW, 'over');
    expect(withScope(filtered, 'all')).toEqual({ scope: 'all', filter: null });
    expect(withScope(filtered, 'mine')).toBe(filtered);
  });
});

describe('light filter', () => {
  it('pressing a tile filters; pressing it again clears; pressing the other switches', () => {
    const over = toggleFilter(INITIAL_DESK_VIEW, 'over');
    expect(over.filter).toBe('over');
    expect(toggleFilter(over, 'over').filter).toBeNull();
    expect(toggleFilter(over, 'warn').filter).toBe('warn');
  });

  it('filters inside the scope', () => {
    expect(visibleItems(items, { scope: 'mine', filter: 'over' }, 'ana').map((i) => i.key)).toEqual(
      ['0101'],
    );
    expect(visibleItems(items, { scope: 'all', filter: 'warn' }, 'ana')).toHaveLength(2);
  });

  it('names the filter in the clear button', () => {
    expect(filterNoticeText('over')).toBe('Showing overdue only · Clear filter');
    expect(filterNoticeText('warn')).toBe('Showing due soon only · Clear filter');
  });
});

describe('tiles', () => {
  it('counts lights without neutral items', () => {
    expect(tallyLights(items)).toEqual({ over: 2, warn: 2, ok: 1 });
  });

  it('builds the three tiles with units, emphasis and toggle labels', () => {
    const tiles = deadlineTiles(scopedItems(items, 'mine', 'ana'), 'warn');
    expect(tiles.map((t) => [t.title, t.countText, t.emphasised])).toEqual([
      ['Overdue', '1 item', true],
      ['Due soon', '2 items', false],
      ['On track', '0 items', false],
    ]);
    // Each name starts with the words on the tile, so saying what is seen reaches the button.
    expect(tiles[0]?.toggle).toEqual({
      pressed: false,
      hint: '— filter the list',
      label: 'Overdue 1 item — filter the list',
    });
    expect(tiles[1]?.toggle).toEqual({
      pressed: true,
      hint: '— remove the filter',
      label: 'Due soon 2 items — remove the filter',
    });
    expect(tiles[2]?.toggle).toBeNull();
  });

  it('does not emphasise an empty Overdue tile', () => {
    expect(deadlineTiles([], null)[0]).toMatchObject({ countText: '0 items', emphasised: false });
  });
});

describe('texts', () => {
  it.each([
    [{ scope: 'mine', filter: null }, 'Nothing assigned to you right now.'],
    [{ scope: 'all', filter: null }, 'No open requests right now.'],
    [{ scope: 'all', filter: 'over' }, 'Nothing overdue right now.'],
    [{ scope: 'mine', filter: 'warn' }, 'Nothing due soon right now.'],
  ] as const)('empty state for %o', (view, title) => {
    expect(emptyItemsText(view).title).toBe(title);
  });

  it('labels rows by kind', () => {
    expect(itemRowLabel({ kind: 'request', displayId: 'REQ-2026-0101' })).toBe(
      'Open request REQ-2026-0101',
    );
    expect(itemRowLabel({ kind: 'appeal', displayId: 'REQ-2026-0101' })).toBe(
      'Open appeal REQ-2026-0101',
    );
  });

  it.each([
    [['reviewer'], true],
    [['reviewer', 'rao'], false],
    [[' reviewer'], false],
    [[], false],
  ])('review-queue notice for roles %o: %s', (roles, shown) => {
    expect(showsReviewQueueNotice(roles)).toBe(shown);
  });
});
