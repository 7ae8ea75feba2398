/**
 * The data clients: one signed-in (user-pool session) and one public (API
 * key), each created lazily on first use from the configured library.
 *
 * Every operation is typed from the types generated from the data service's
 * schema: a model's get/list/create/update/delete and index lists take the
 * schema's inputs and filters and answer its records (only the selected
 * fields when a selection set is named), and each custom query and mutation
 * takes its declared arguments and answers its declared result.
 */
import { generateClient } from 'aws-amplify/data';
import type {
  ModelSortDirection,
  Models,
  MutationOperations,
  QueryOperations,
} from '../../domain/generated/schema-types';
import type { ModelName, RecordTypes } from '../../domain/records';
import type { ListAnswer, ListOptions } from './list-all';

export type { ModelName } from '../../domain/records';

/** Answer envelope of one operation. */
export interface Answer<T> {
  data?: T | null;
  errors?: readonly { message?: unknown }[] | null;
  nextToken?: string | null;
}

/** A stored field of a model, as a selection set names it. */
export type FieldOf<M extends ModelName> = Models[M]['fields'] & keyof RecordTypes[M];
/** A selection set: the fields to fetch. */
export type SelectionSet<M extends ModelName> = readonly FieldOf<M>[];
/** The record as read: only the selected fields, or the whole record without a selection. */
export type Selected<M extends ModelName, S extends SelectionSet<M> | undefined> =
  S extends SelectionSet<M> ? Pick<RecordTypes[M], S[number]> : RecordTypes[M];

export interface ModelListOptions<
  M extends ModelName,
  S extends SelectionSet<M> | undefined,
> extends Partial<ListOptions> {
  filter?: Models[M]['filter'];
  selectionSet?: S;
}

export interface IndexListOptions<
  M extends ModelName,
  S extends SelectionSet<M> | undefined,
> extends ModelListOptions<M, S> {
  sortDirection?: ModelSortDirection;
}

type IndexesOf<M extends ModelName> = Models[M]['indexes'];
type IndexOf<
  M extends ModelName,
  I extends keyof IndexesOf<M>,
> = IndexesOf<M>[I] extends infer X extends { key: string; args: object } ? X : never;
type RelationsOf<M extends ModelName> = Models[M]['relations'];

/** The key an index list is read by (`{ requestId }` for `listFeesByRequest`). */
export type IndexKey<M extends ModelName, I extends keyof IndexesOf<M>> = Pick<
  IndexOf<M, I>['args'],
  IndexOf<M, I>['key'] & keyof IndexOf<M, I>['args']
>;

/** A secondary-index list: the index key first, the paging options and selection second. */
export type IndexList<M extends ModelName, I extends keyof IndexesOf<M>> = <
  const S extends SelectionSet<M> | undefined = undefined,
>(
  key: IndexKey<M, I>,
  options?: IndexListOptions<M, S>,
) => Promise<ListAnswer<Selected<M, S>>>;

/** A related list read through a record (`Request.workOrders`), paged by `nextToken`. */
export type RelatedList<M extends ModelName> = (options?: {
  nextToken?: string;
}) => Promise<ListAnswer<RecordTypes[M]>>;

/** The related lists a record read with `get` carries. */
export type RelatedLists<M extends ModelName> = {
  [R in keyof RelationsOf<M>]?: RelationsOf<M>[R] extends ModelName
    ? RelatedList<RelationsOf<M>[R]>
    : never;
};

/** The generated operations of one model, as the interface calls them. */
export type ModelOperations<M extends ModelName> = {
  get<const S extends SelectionSet<M> | undefined = undefined>(
    key: { id: string },
    options?: { selectionSet?: S },
  ): Promise<Answer<Selected<M, S> & RelatedLists<M>>>;
  list<const S extends SelectionSet<M> | undefined = undefined>(
    options?: ModelListOptions<M, S>,
  ): Promise<ListAnswer<Selected<M, S>>>;
  create(input: Models[M]['create']): Promise<Answer<RecordTypes[M]>>;
  update(input: Models[M]['update']): Promise<Answer<RecordTypes[M]>>;
  delete(key: { id: string }): Promise<Answer<RecordTypes[M]>>;
} & { [I in keyof IndexesOf<M>]: IndexList<M, I> };

export type QueryName = keyof QueryOperations;
export type MutationName = keyof MutationOperations;
export type QueryArgs<N extends QueryName> = QueryOperations[N]['args'];
export type QueryResult<N extends QueryName> = QueryOperations[N]['result'];
export type MutationArgs<N extends MutationName> = MutationOperations[N]['args'];
export type MutationResult<N extends MutationName> = MutationOperations[N]['result'];

/** A custom operation; its arguments may be left out when none is required. */
export type Operation<A, R> = (
  ...args: Record<never, never> extends A ? [args?: A] : [args: A]
) => Promise<Answer<R>>;

/** One generated data client as the library hands it out; its parts are reached by name. */
export interface DataClient {
  readonly models: unknown;
  readonly queries: unknown;
  readonly mutations: unknown;
}

let signedIn: DataClient | null = null;
let publicApi: DataClient | null = null;

/** The signed-in client used by every workspace screen. */
export function dataClient(): DataClient {
  signedIn ??= generateClient({ authMode: 'userPool' });
  return signedIn;
}

/** The API-key client of the public surfaces. */
export function publicClient(): DataClient {
  publicApi ??= generateClient({ authMode: 'apiKey' });
  return publicApi;
}

function member(container: unknown, name: string): unknown {
  return typeof container === 'object' && container !== null && name in container
    ? Reflect.get(container, name)
    : undefined;
}

/** The answer envelope of whatever the library returned. */
function envelopeOf<T>(answer: unknown): Answer<T> {
  const errors = member(answer, 'errors');
  const nextToken = member(answer, 'nextToken');
  // The schema is the contract for what the service puts in `data`.
  const data = member(answer, 'data') as T | null | undefined;
  return {
    data,
    errors: Array.isArray(errors) ? errors : null,
    nextToken: typeof nextToken === 'string' ? nextToken : null,
  };
}

/** Calls `target[method](...args)` and answers what it resolved to. */
async function invokeRaw(
  target: unknown,
  method: string,
  args: unknown[],
  what: string,
): Promise<unknown> {
  const fn = member(target, method);
  if (typeof fn !== 'function') throw new Error(`${what} is not available from the data client`);
  return (await fn.apply(target, args)) as unknown;
}

/** Calls `target[method](...args)` and reads its answer envelope. */
async function invoke<T>(
  target: unknown,
  method: string,
  args: unknown[],
  what: string,
): Promise<Answer<T>> {
  return envelopeOf<T>(await invokeRaw(target, method, args, what));
}

/**
 * Sends a document of the interface's own (see `aliased-calls`) through a data client. The
 * library rejects an answer that carries errors; its data and errors are read from the rejection
 * all the same, so a request whose calls partly failed answers like any other.
 */
export async function sendDocument<T>(
  query: string,
  variables: Record<string, unknown>,
  client: DataClient = dataClient(),
): Promise<Answer<T>> {
  let answer: unknown;
  try {
    answer = await invokeRaw(client, 'graphql', [{ query, variables }], 'a document');
  } catch (thrown) {
    if (!Array.isArray(member(thrown, 'errors'))) throw thrown;
    answer = thrown;
  }
  return envelopeOf<T>(answer);
}

/** A model's operations, typed from the schema. */
export function model<M extends ModelName>(
  name: M,
  client: DataClient = dataClient(),
): ModelOperations<M> {
  const ops = member(client.models, name);
  if (ops === undefined) throw new Error(`model ${name} is not available from the data client`);
  const call =
    (method: string) =>
    (...args: unknown[]) =>
      invoke<unknown>(ops, method, args, `${name}.${method}`);
  // The library builds a model's operations (its index lists included) from
  // the configured schema at run time, so they are reached by name here; the
  // generated types above are the contract for their arguments and answers.
  return new Proxy({} as ModelOperations<M>, {
    get: (_target, method) => (typeof method === 'string' ? call(method) : undefined),
  });
}

export function mutation<N extends MutationName>(
  name: N,
  client: DataClient = dataClient(),
): Operation<MutationArgs<N>, MutationResult<N>> {
  return (...args) => invoke(client.mutations, name, args, `mutation ${name}`);
}

export function query<N extends QueryName>(
  name: N,
  client: DataClient = dataClient(),
): Operation<QueryArgs<N>, QueryResult<N>> {
  return (...args) => invoke(client.queries, name, args, `query ${name}`);
}

/** Parses a JSON-document result: text is parsed, empty gives `{}`. */
export function parseJsonResult(data: unknown): Record<string, unknown> {
  if (data === null || data === undefined || data === '') return {};
  let doc: unknown = data;
  if (typeof data === 'string') doc = JSON.parse(data);
  return typeof doc === 'object' && doc !== null && !Array.isArray(doc)
    ? (doc as Record<string, unknown>)
    : {};
}
