/**
 * The open-items part of the desk: Mine/All scope, the light filter, the three
 * deadline tiles and the texts that go with them. Works on the rows of the
 * open-items queue; building that queue is the domain's job.
 */
import type { OpenItem } from '../../../domain/open-items';
import { countOf } from '../../../domain/plural';
import { tallyLights } from '../../../domain/light-tally';
import { isReviewerOnly } from '../../../shared/session/roles';

/** The fields of an open item that the desk's rules read. */
export type DeskItem = Pick<
  OpenItem,
  'key' | 'requestId' | 'displayId' | 'kind' | 'due' | 'light' | 'owner'
>;

export type DeskScope = 'mine' | 'all';
/** The lights the two toggle tiles filter by. */
export type TileFilter = 'over' | 'warn';

export interface DeskView {
  scope: DeskScope;
  filter: TileFilter | null;
}

export const INITIAL_DESK_VIEW: DeskView = { scope: 'mine', filter: null };

/** Changing the scope clears the light filter; picking the same scope changes nothing. */
export function withScope(view: DeskView, scope: DeskScope): DeskView {
  return view.scope === scope ? view : { scope, filter: null };
}

/** Pressing a toggle tile sets its filter, or clears it when it is already on. */
export function toggleFilter(view: DeskView, light: TileFilter): DeskView {
  return { ...view, filter: view.filter === light ? null : light };
}

/**
 * Items in scope. "Mine" keeps the items owned by the signed-in user (by any of the names they
 * go by: the user id the server records as assignee, or the sign-in name), and nothing at all
 * when the user is unknown (an unknown user owns nothing, even items without an owner).
 */
export function scopedItems<T extends Pick<DeskItem, 'owner'>>(
  items: readonly T[],
  scope: DeskScope,
  me: string | readonly string[] | null | undefined,
): T[] {
  if (scope === 'all') return [...items];
  const names = (typeof me === 'string' ? [me] : (me ?? [])).filter((n) => n !== '');
  if (names.length === 0) return [];
  return items.filter((item) => item.owner !== undefined && names.includes(item.owner));
}

/** Items in scope with the light filter applied. */
export function visibleItems<T extends Pick<DeskItem, 'owner' | 'light'>>(
  items: readonly T[],
  view: DeskView,
  me: string | readonly string[] | null | undefined,
): T[] {
  const inScope = scopedItems(items, view.scope, me);
  return view.filter ? inScope.filter((item) => item.light === view.filter) : inScope;
}

const FILTER_WORDS: Readonly<Record<TileFilter, string>> = { over: 'overdue', warn: 'due soon' };

export interface DeadlineTile {
  light: 'over' | 'warn' | 'ok';
  title: string;
  count: number;
  /** "<n> item" or "<n> items". */
  countText: string;
  /** Overdue with anything in it is drawn louder. */
  emphasised: boolean;
  /** Whether the tile is a filter toggle, and if so its state, the words its name adds, and the whole name. */
  toggle: { pressed: boolean; hint: string; label: string } | null;
}

/**
 * What a toggle tile's name adds after its visible words, so that a voice
 * command naming what is on screen ("Overdue") still reaches the button.
 */
export function tileToggleHint(pressed: boolean): string {
  return pressed ? '— remove the filter' : '— filter the list';
}

/** The accessible name of a toggle tile: its visible title and count, then the hint. */
export function tileToggleLabel(title: string, count: number, pressed: boolean): string {
  return `${title} ${countOf(count, 'item', 'items')} ${tileToggleHint(pressed)}`;
}

/** The three deadline tiles, in order, for the items in the current scope. */
export function deadlineTiles(
  scoped: readonly Pick<DeskItem, 'light'>[],
  filter: TileFilter | null,
): DeadlineTile[] {
  const tally = tallyLights(scoped);
  const toggle = (light: TileFilter, title: string) => ({
    pressed: filter === light,
    hint: tileToggleHint(filter === light),
    label: tileToggleLabel(title, tally[light], filter === light),
  });
  return [
    {
      light: 'over',
      title: 'Overdue',
      count: tally.over,
      countText: countOf(tally.over, 'item', 'items'),
      emphasised: tally.over > 0,
      toggle: toggle('over', 'Overdue'),
    },
    {
      light: 'warn',
      title: 'Due soon',
      count: tally.warn,
      countText: countOf(tally.warn, 'item', 'items'),
      emphasised: false,
      toggle: toggle('warn', 'Due soon'),
    },
    {
      light: 'ok',
      title: 'On track',
      count: tally.ok,
      countText: countOf(tally.ok, 'item', 'items'),
      emphasised: false,
      toggle: null,
    },
  ];
}

/** The button shown above the table while a light filter is on. */
export function filterNoticeText(filter: TileFilter): string {
  return `Showing ${FILTER_WORDS[filter]} only · Clear filter`;
}

export interface EmptyText {
  title: string;
  body: string;
}

/** What the open-items table says when nothing is left to show. */
export function emptyItemsText(view: DeskView): EmptyText {
  if (view.filter) {
    return {
      title: view.filter === 'over' ? 'Nothing overdue right now.' : 'Nothing due soon right now.',
      body: 'Clear the filter to see the rest of your open items.',
    };
  }
  if (view.scope === 'mine') {
    return {
      title: 'Nothing assigned to you right now.',
      body: 'Requests you file or that are assigned to you show up here. Switch to All to see the whole desk.',
    };
  }
  return {
    title: 'No open requests right now.',
    body: 'When a new request comes in, it shows up here.',
  };
}

/** "Request" or "Appeal" for the Type column. */
export function itemTypeLabel(kind: DeskItem['kind']): string {
  return kind === 'appeal' ? 'Appeal' : 'Request';
}

/** Accessible label of a row: "Open request <display id>" or "Open appeal <display id>". */
export function itemRowLabel(item: Pick<DeskItem, 'kind' | 'displayId'>): string {
  return `Open ${item.kind === 'appeal' ? 'appeal' : 'request'} ${item.displayId}`;
}

/** Where a row leads. */
export function itemPath(item: Pick<DeskItem, 'requestId'>): string {
  return `/requests/${encodeURIComponent(item.requestId)}`;
}

/** The review-queue notice is for sessions whose only role is reviewer. */
export function showsReviewQueueNotice(roles: readonly string[]): boolean {
  return isReviewerOnly(roles);
}
