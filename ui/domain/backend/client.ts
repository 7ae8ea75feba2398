/**
 * The data clients: one signed-in (user-pool session) and one public (API
 * key), each created lazily on first use from the configured library.
 */
import { generateClient } from 'aws-amplify/data';
import type { ListAnswer, ListOptions } from './list-all';

/** Answer envelope of one operation. */
export interface Answer<T> {
  data?: T | null;
  errors?: readonly { message?: unknown }[] | null;
  nextToken?: string | null;
}

export interface ModelListOptions extends Partial<ListOptions> {
  filter?: Record<string, unknown>;
  selectionSet?: readonly string[];
}

/** The generated operations of one model, as the interface calls them. */
export interface ModelOperations<T = Record<string, unknown>> {
  get(key: { id: string }, options?: { selectionSet?: readonly string[] }): Promise<Answer<T>>;
  list(options?: ModelListOptions): Promise<ListAnswer<T>>;
  create(input: Record<string, unknown>): Promise<Answer<T>>;
  update(input: Record<string, unknown>): Promise<Answer<T>>;
  delete(key: { id: string }): Promise<Answer<T>>;
  onCreate?(options?: Record<string, unknown>): { subscribe(observer: unknown): { unsubscribe(): void } };
  [indexQuery: string]: unknown;
}

export type Operation = (args?: Record<string, unknown>) => Promise<Answer<unknown>>;

export interface DataClient {
  models: Record<string, ModelOperations>;
  queries: Record<string, Operation>;
  mutations: Record<string, Operation>;
}

let signedIn: DataClient | null = null;
let publicApi: DataClient | null = null;

function missingOperation(kind: string, name: string): never {
  throw new Error(`${kind} ${name} is not available from the data client`);
}

/** The signed-in client used by every workspace screen. */
export function dataClient(): DataClient {
  signedIn ??= generateClient({ authMode: 'userPool' }) as unknown as DataClient;
  return signedIn;
}

/** The API-key client of the public surfaces. */
export function publicClient(): DataClient {
  publicApi ??= generateClient({ authMode: 'apiKey' }) as unknown as DataClient;
  return publicApi;
}

/** A model's operations; `T` is the record shape the caller selects. */
export function model<T = Record<string, unknown>>(name: string, client: DataClient = dataClient()): ModelOperations<T> {
  return (client.models[name] ?? missingOperation('model', name)) as unknown as ModelOperations<T>;
}

export function mutation(name: string, client: DataClient = dataClient()): Operation {
  return client.mutations[name] ?? missingOperation('mutation', name);
}

export function query(name: string, client: DataClient = dataClient()): Operation {
  return client.queries[name] ?? missingOperation('query', name);
}

/** Parses a JSON-document result: text is parsed, empty gives `{}`. */
export function parseJsonResult(data: unknown): Record<string, unknown> {
  if (data === null || data === undefined || data === '') return {};
  let doc: unknown = data;
  if (typeof data === 'string') doc = JSON.parse(data);
  return typeof doc === 'object' && doc !== null && !Array.isArray(doc) ? (doc as Record<string, unknown>) : {};
}
