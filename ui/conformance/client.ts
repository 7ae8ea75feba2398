// The data client as these tests use it: the real `aws-amplify` client, configured from the
// backend's configuration document and signed in through the backend's user pool.
import { Amplify } from 'aws-amplify';
import { signIn } from 'aws-amplify/auth';
import { generateClient } from 'aws-amplify/data';
import { configureBackend, type OutputsDocument } from '../shared/data/backend-config';
import type { ConfigDocument } from './harness';

export type Row = Record<string, unknown> & { id: string };
export interface Answer<T> {
  data: T;
  errors?: { message: string; errorType?: string }[];
  nextToken?: string | null;
}
type Options = Record<string, unknown>;
export interface ModelApi {
  get(key: { id: string }, options?: Options): Promise<Answer<Row | null>>;
  list(options?: Options): Promise<Answer<Row[]>>;
  create(input: Record<string, unknown>, options?: Options): Promise<Answer<Row | null>>;
  update(input: Record<string, unknown>, options?: Options): Promise<Answer<Row | null>>;
  delete(key: { id: string }, options?: Options): Promise<Answer<Row | null>>;
  [indexQuery: string]: (...args: never[]) => Promise<Answer<unknown>>;
}
type Operation = (args?: Record<string, unknown>) => Promise<Answer<unknown>>;
export interface DataClient {
  models: Record<string, ModelApi>;
  mutations: Record<string, Operation>;
  queries: Record<string, Operation>;
}

/** Configures the library exactly as the interface does at start-up. */
export function configure(outputs: ConfigDocument): void {
  if (!configureBackend(outputs as unknown as OutputsDocument))
    throw new Error('configuration rejected');
  if (!Amplify.getConfig().Auth?.Cognito) throw new Error('configuration has no user pool');
}

export async function signInAs(username: string, password: string): Promise<void> {
  const result = await signIn({
    username,
    password,
    options: { authFlowType: 'USER_PASSWORD_AUTH' },
  });
  if (!result.isSignedIn) throw new Error(`sign-in stopped at ${result.nextStep.signInStep}`);
}

export function dataClient(authMode?: 'apiKey' | 'userPool'): DataClient {
  const client = authMode ? generateClient({ authMode }) : generateClient();
  return client as unknown as DataClient;
}
