/**
 * Linking a new request to the requester's profile, matched by e-mail.
 */

/** E-mail as stored on a profile and compared at intake: trimmed and lower-cased. */
export function requesterKey(email: string): string {
  return email.trim().toLowerCase();
}

export interface ExistingRequester {
  id: string;
  requestCount?: number | null;
  lastRequestAt?: string | null;
}

export type RequesterLinkPlan =
  | { kind: 'none' }
  | { kind: 'update'; input: { id: string; requestCount: number; lastRequestAt: string } }
  | {
      kind: 'create';
      input: {
        tenantId: string;
        email: string;
        displayName: string;
        requesterType: string;
        requestCount: 1;
        lastRequestAt: string;
      };
    };

/**
 * What to write for the requester link. Without an e-mail there is no link
 * and no profile is touched. A found profile gets one more request and the
 * later of its last request and this arrival (instants compared as text);
 * otherwise a new profile is created.
 */
export function requesterLinkPlan(args: {
  email: string;
  name: string;
  requesterType: string;
  tenantId: string;
  arrivalAt: string;
  existing: ExistingRequester | undefined;
}): RequesterLinkPlan {
  const email = requesterKey(args.email);
  if (email === '') return { kind: 'none' };
  const { existing } = args;
  if (existing) {
    const count = typeof existing.requestCount === 'number' && Number.isFinite(existing.requestCount) ? existing.requestCount : 0;
    const last = existing.lastRequestAt && existing.lastRequestAt > args.arrivalAt ? existing.lastRequestAt : args.arrivalAt;
    return { kind: 'update', input: { id: existing.id, requestCount: count + 1, lastRequestAt: last } };
  }
  return {
    kind: 'create',
    input: {
      tenantId: args.tenantId,
      email,
      displayName: args.name.trim(),
      requesterType: args.requesterType,
      requestCount: 1,
      lastRequestAt: args.arrivalAt,
    },
  };
}
