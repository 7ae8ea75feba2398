/**
 * The per-user "quick guide seen" marker in workstation storage. Storage that
 * cannot be used counts as "not seen", and writes are then skipped.
 */

/** Dismissed: the guide no longer opens by itself. */
export const SEEN_VALUE = '2';
/** Shown in full once and not yet dismissed: it opens folded from then on. */
export const SHOWN_VALUE = '1';

export function seenMarkerKey(userId: string): string {
  return `tavrimo.roleTraining.seen.${userId}`;
}

export type KeyValueStore = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

/** Local storage, or null where the page may not use it. */
export function localStore(): KeyValueStore | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function isGuideSeen(store: KeyValueStore | null, userId: string): boolean {
  try {
    return store?.getItem(seenMarkerKey(userId)) === SEEN_VALUE;
  } catch {
    return false;
  }
}

/** Whether the guide has already been shown in full (and not dismissed since). */
export function wasGuideShown(store: KeyValueStore | null, userId: string): boolean {
  try {
    return store?.getItem(seenMarkerKey(userId)) === SHOWN_VALUE;
  } catch {
    return false;
  }
}

export function markGuideShown(store: KeyValueStore | null, userId: string): void {
  try {
    if (store?.getItem(seenMarkerKey(userId)) !== SEEN_VALUE)
      store?.setItem(seenMarkerKey(userId), SHOWN_VALUE);
  } catch {
    // storage unavailable: the guide opens in full again next time
  }
}

export function markGuideSeen(store: KeyValueStore | null, userId: string): void {
  try {
    store?.setItem(seenMarkerKey(userId), SEEN_VALUE);
  } catch {
    // storage unavailable: the guide simply shows again next time
  }
}

export function clearGuideSeen(store: KeyValueStore | null, userId: string): void {
  try {
    store?.removeItem(seenMarkerKey(userId));
  } catch {
    // ignored for the same reason
  }
}
