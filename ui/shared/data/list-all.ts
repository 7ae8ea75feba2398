/** The one list reader of the interface: 500 a page, following the continuation token. */
import { throwOnErrors } from './errors';

export const PAGE_SIZE = 500;

export interface ListAnswer<T> {
  data?: T[] | null;
  errors?: readonly { message?: unknown }[] | null;
  nextToken?: string | null;
}

export interface ListOptions {
  limit: number;
  nextToken?: string;
}

/**
 * Reads every page. A page with errors fails the whole list with its first
 * message (or `fallback`); no partial list is returned.
 */
export async function listAll<T>(
  list: (options: ListOptions) => Promise<ListAnswer<T>>,
  fallback = 'list failed',
): Promise<T[]> {
  const out: T[] = [];
  let nextToken: string | undefined;
  do {
    const answer = await list(nextToken ? { limit: PAGE_SIZE, nextToken } : { limit: PAGE_SIZE });
    throwOnErrors(answer.errors, fallback);
    if (answer.data) out.push(...answer.data);
    nextToken = answer.nextToken ?? undefined;
  } while (nextToken);
  return out;
}
