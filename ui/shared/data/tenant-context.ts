/**
 * The single tenant record visible to the signed-in user, cached as one
 * shared promise, and the small lookups built on it.
 */
import { getCurrentUser } from 'aws-amplify/auth';
import { model } from './client';
import { listAll } from './list-all';
import type { Tenant } from '../../domain/records';
import { SUGGESTION_KINDS, type SuggestionKind } from '../../domain/vocabularies';

export type TenantRecord = Tenant;

export const MULTIPLE_TENANTS = 'multiple Tenant records visible — refusing to guess tenant config';

export type ListTenants<T = TenantRecord> = () => Promise<T[]>;

export interface TenantContext<T = TenantRecord> {
  loadTenant(): Promise<T | null>;
  invalidateTenant(): void;
}

export function createTenantContext<T = TenantRecord>(
  listTenants: ListTenants<T>,
): TenantContext<T> {
  let cached: Promise<T | null> | null = null;
  return {
    loadTenant() {
      if (!cached) {
        const pending = listTenants().then((all) => {
          if (all.length > 1) throw new Error(MULTIPLE_TENANTS);
          return all[0] ?? null;
        });
        cached = pending;
        pending.catch(() => {
          if (cached === pending) cached = null;
        });
      }
      return cached;
    },
    invalidateTenant() {
      cached = null;
    },
  };
}

const shared = createTenantContext(() => listAll((opts) => model('Tenant').list(opts)));

export const loadTenant = (): Promise<TenantRecord | null> => shared.loadTenant();
export const invalidateTenant = (): void => shared.invalidateTenant();

/** The AI switches are one per suggestion kind. */
export const AI_KINDS = SUGGESTION_KINDS;
export type AiKind = SuggestionKind;

export interface AiConfig {
  v: 1;
  enabled: boolean;
  kinds: AiKind[];
  routeThreshold?: number;
}

/** Reads `aiConfigJson` (text or record) leniently; anything unusable is "off". */
export function readAiConfig(value: unknown): AiConfig {
  let doc: unknown = value;
  if (typeof value === 'string') {
    try {
      doc = JSON.parse(value);
    } catch {
      doc = null;
    }
  }
  if (typeof doc !== 'object' || doc === null || Array.isArray(doc))
    return { v: 1, enabled: false, kinds: [] };
  const rec = doc as Record<string, unknown>;
  const kindsDoc = rec.kinds;
  const kinds =
    typeof kindsDoc === 'object' && kindsDoc !== null && !Array.isArray(kindsDoc)
      ? AI_KINDS.filter((k) => (kindsDoc as Record<string, unknown>)[k] === true)
      : [];
  const config: AiConfig = { v: 1, enabled: rec.enabled === true, kinds };
  if (typeof rec.routeThreshold === 'number' && Number.isFinite(rec.routeThreshold)) {
    config.routeThreshold = rec.routeThreshold;
  }
  return config;
}

export function aiKindEnabled(config: AiConfig, kind: AiKind): boolean {
  return config.enabled && config.kinds.includes(kind);
}

/** Department id → name, over all Department records. */
export async function departmentNames(): Promise<Map<string, string>> {
  const all = await listAll((opts) =>
    model('Department').list({ ...opts, selectionSet: ['id', 'name'] }),
  );
  return new Map(all.map((d) => [d.id, d.name ?? '']));
}

export interface MemberEntry {
  displayName: string | null;
  email: string | null;
}

/** User id → display name and email, over all Membership records. */
export async function memberDirectory(): Promise<Map<string, MemberEntry>> {
  const all = await listAll((opts) =>
    model('Membership').list({
      ...opts,
      selectionSet: ['userId', 'displayName', 'email'],
    }),
  );
  const map = new Map<string, MemberEntry>();
  for (const m of all) {
    if (m.userId) map.set(m.userId, { displayName: m.displayName ?? null, email: m.email ?? null });
  }
  return map;
}

/**
 * Every name the signed-in user goes by: the user id that records name them by (actors,
 * assignees, deciders) and the sign-in name. Empty when the session cannot be read.
 */
export async function currentUserNames(): Promise<string[]> {
  try {
    const user = await getCurrentUser();
    return [...new Set([user.userId, user.username].filter((n): n is string => !!n))];
  } catch {
    return [];
  }
}

/** The signed-in user's name from the session, or null when it cannot be read. */
export async function currentUserName(): Promise<string | null> {
  try {
    const user = await getCurrentUser();
    return user.username || null;
  } catch {
    return null;
  }
}
