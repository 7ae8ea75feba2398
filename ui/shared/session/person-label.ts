/**
 * Staff are shown by name, never by their user id. Screens that list people's work ask for a
 * label function; the member directory behind it is read once and shared by every screen for a
 * minute, so a page of fifty cards costs one list call.
 */
import { useEffect, useState } from 'react';
import { memberDirectory, type MemberEntry } from '../data/tenant-context';
import { actorLabel } from '../../domain/event-labels';

export type PersonLabel = (userId: string | null | undefined) => string;

const FRESH_FOR_MS = 60_000;
let shared: { at: number; pending: Promise<Map<string, MemberEntry>> } | null = null;

export function loadMemberNames(
  now = Date.now(),
  read: () => Promise<Map<string, MemberEntry>> = memberDirectory,
): Promise<Map<string, MemberEntry>> {
  if (!shared || now - shared.at > FRESH_FOR_MS) {
    const pending = read();
    const entry = { at: now, pending };
    shared = entry;
    // A failed read is not kept: the next screen tries again.
    pending.catch(() => {
      if (shared === entry) shared = null;
    });
  }
  return shared.pending;
}

/** Forgets the shared directory (after an invitation or a rename, and between tests). */
export function forgetMemberNames(): void {
  shared = null;
}

/** A person by the actor rule: name and e-mail when known; until then, or when unknown, the id. */
export function personLabelFrom(members: ReadonlyMap<string, MemberEntry>): PersonLabel {
  return (userId) => (userId ? actorLabel(userId, members) : '—');
}

export function usePersonLabel(): PersonLabel {
  const [members, setMembers] = useState<ReadonlyMap<string, MemberEntry>>(() => new Map());
  useEffect(() => {
    let live = true;
    loadMemberNames().then(
      (m) => {
        if (live) setMembers(m);
      },
      (err: unknown) => console.warn('[members]', err),
    );
    return () => {
      live = false;
    };
  }, []);
  return personLabelFrom(members);
}
