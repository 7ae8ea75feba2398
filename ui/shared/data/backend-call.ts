/**
 * One backend call with the error convention of every screen: a non-empty
 * `errors` list fails with its first message, or the step's fallback phrase.
 */
import {
  mutation,
  type Answer,
  type MutationArgs,
  type MutationName,
  type MutationResult,
} from './client';
import { throwOnErrors } from './errors';

/** Throws the answer's first error (or `fallback`); returns its data otherwise. */
export function checked<T>(answer: Answer<T>, fallback: string): T | null | undefined {
  throwOnErrors(answer.errors, fallback);
  return answer.data;
}

/** Calls a custom mutation and checks its answer. */
export async function callMutation<N extends MutationName>(
  name: N,
  args: MutationArgs<N>,
  fallback: string,
): Promise<MutationResult<N> | null | undefined> {
  return checked(await mutation(name)(args), fallback);
}

/** The `id` of a returned record (an object, or JSON text of one). */
export function recordId(data: unknown): string | undefined {
  let doc: unknown = data;
  if (typeof data === 'string') {
    try {
      doc = JSON.parse(data);
    } catch {
      return undefined;
    }
  }
  if (typeof doc !== 'object' || doc === null) return undefined;
  const id = (doc as { id?: unknown }).id;
  return typeof id === 'string' && id !== '' ? id : undefined;
}
