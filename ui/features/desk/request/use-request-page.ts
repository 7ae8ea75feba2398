/**
 * The request page's data and its one busy flag. Every action ends by
 * reloading the whole request; a failed write reloads before its error is
 * shown, so the page never shows a state the backend refused.
 */
import { getCurrentUser } from 'aws-amplify/auth';
import { useCallback, useEffect, useState } from 'react';
import { model } from '../../../shared/data/client';
import { friendlyError } from '../../../shared/data/errors';
import { listAll } from '../../../shared/data/list-all';
import {
  departmentNames,
  loadTenant,
  memberDirectory,
  type MemberEntry,
  type TenantRecord,
} from '../../../shared/data/tenant-context';
import type { BusinessCalendar } from '../../../domain/business-calendar';
import {
  buildExemptionCatalog,
  citableExemptions,
  type ExemptionEntry,
} from '../../../domain/exemption-catalog';
import type { Exemption } from '../../../domain/records';
import { tenantCalendar, tenantTimeZone } from '../../../domain/tenant-calendar';
import { readSession } from '../../../shared/session/read-session';
import { loadRequestBundle, type RequestBundle } from './request-data';

export interface PageContext {
  tenantId: string | null;
  roles: string[];
  tenant: TenantRecord | null;
  /** Null until the tenant record has loaded. */
  zone: string | null;
  calendar: BusinessCalendar;
  departments: Map<string, string>;
  members: Map<string, MemberEntry>;
  citable: ExemptionEntry[];
  /** The signed-in member's display name, who signs the letters sent from this page. */
  officerName: string | null;
  /** False until the once-per-opening reads have settled. */
  loaded: boolean;
}

const EMPTY_CONTEXT: PageContext = {
  tenantId: null,
  roles: [],
  tenant: null,
  zone: null,
  calendar: tenantCalendar(),
  departments: new Map(),
  members: new Map(),
  citable: citableExemptions(buildExemptionCatalog([])),
  officerName: null,
  loaded: false,
};

type Load =
  | { state: 'loading' }
  | { state: 'missing' }
  | { state: 'failed'; message: string }
  | { state: 'ready'; bundle: RequestBundle };

const quietly = <T>(p: Promise<T>, fallback: T, what: string): Promise<T> =>
  p.catch((error: unknown) => {
    console.warn(`[request-page] ${what} could not be loaded`, error);
    return fallback;
  });

/** Mount once per request id (the screen keys on it), so a new id starts from a fresh load. */
export function useRequestPage(requestId: string) {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [context, setContext] = useState<PageContext>(EMPTY_CONTEXT);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const reload = useCallback(async () => {
    const bundle = await loadRequestBundle(requestId);
    setLoad(bundle ? { state: 'ready', bundle } : { state: 'missing' });
  }, [requestId]);

  useEffect(() => {
    let live = true;
    loadRequestBundle(requestId)
      .then((bundle) => live && setLoad(bundle ? { state: 'ready', bundle } : { state: 'missing' }))
      .catch((e: unknown) => live && setLoad({ state: 'failed', message: friendlyError(e) }));
    void (async () => {
      const [session, tenant, departments, members, exemptions, user] = await Promise.all([
        quietly(readSession(), { tenantId: null, roles: [], deptScope: [] }, 'session'),
        quietly(loadTenant(), null, 'tenant'),
        quietly(departmentNames(), new Map<string, string>(), 'departments'),
        quietly(memberDirectory(), new Map<string, MemberEntry>(), 'members'),
        quietly(
          listAll((o) => model('Exemption').list(o)),
          [] as Exemption[],
          'exemptions',
        ),
        quietly(getCurrentUser(), null, 'signed-in user'),
      ]);
      if (!live) return;
      setContext({
        tenantId: session.tenantId,
        roles: session.roles,
        tenant,
        zone: tenant ? tenantTimeZone(tenant) : null,
        calendar: tenantCalendar(tenant),
        departments,
        members,
        citable: citableExemptions(buildExemptionCatalog(exemptions)),
        officerName: (user && members.get(user.userId)?.displayName) || null,
        loaded: true,
      });
    })();
    return () => {
      live = false;
    };
  }, [requestId]);

  /** Runs one action under the busy flag; true when it succeeded. */
  const run = useCallback(
    async (action: () => Promise<void>): Promise<boolean> => {
      setBusy(true);
      setError(null);
      try {
        await action();
        await reload().catch((e: unknown) => setError(friendlyError(e)));
        return true;
      } catch (e) {
        await reload().catch(() => undefined);
        setError(friendlyError(e));
        return false;
      } finally {
        setBusy(false);
      }
    },
    [reload],
  );

  /** Reloads after a widget that acted on its own (its errors stay with it). */
  const refresh = useCallback(() => {
    reload().catch((e: unknown) => setError(friendlyError(e)));
  }, [reload]);

  return { load, context, busy, error, run, refresh };
}
