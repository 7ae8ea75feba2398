/**
 * The public data client: GraphQL requests authorised with the API key, in the same wire form
 * as the signed-in client. Kept to a plain fetch so the portal page stays small.
 */
import { isRecord } from '../../domain/json-value';

export interface PublicEndpoint {
  url: string;
  apiKey: string;
}

export function includedPublicEndpoint(): PublicEndpoint | null {
  if (import.meta.env.VITE_TAVRIMO_BACKEND === 'off') return null;
  return __TAVRIMO_PUBLIC_DATA__;
}

export type Fetch = (input: string, init: RequestInit) => Promise<Response>;

/** Answers `data.<field>`; throws when the reply has errors, no data, or the call failed. */
export async function callPublic(
  endpoint: PublicEndpoint | null,
  field: string,
  query: string,
  variables: Record<string, unknown>,
  fetchImpl: Fetch = (input, init) => fetch(input, init),
): Promise<unknown> {
  if (!endpoint) throw new Error('no backend');
  const response = await fetchImpl(endpoint.url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Api-Key': endpoint.apiKey },
    body: JSON.stringify({ query, variables }),
  });
  const body: unknown = await response.json();
  if (!isRecord(body)) throw new Error(`${field} failed`);
  if (Array.isArray(body.errors) && body.errors.length > 0) throw new Error(`${field} failed`);
  if (!isRecord(body.data) || body.data[field] === undefined || body.data[field] === null)
    throw new Error(`${field} failed`);
  return body.data[field];
}

/** Where the self-hosted bot check gets its challenges: beside the data address. */
export function challengeAddress(endpoint: PublicEndpoint | null): string {
  const base = endpoint?.url ?? window.location.href;
  return new URL('/portal/challenge', base).toString();
}
