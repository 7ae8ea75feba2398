/**
 * Several calls of one mutation in one request: each call gets its own alias and its own
 * variables, the service runs the root fields one after another in document order, each in its
 * own transaction, and answers each alias on its own (a refused call leaves the others standing).
 * Sending a run of calls this way costs one round trip and one sign-in check instead of one per
 * call.
 */
import { firstErrorMessage } from './errors';
import { sendDocument, type Answer, type DataClient } from './client';

/** The most root fields the service accepts in one request. */
export const MAX_CALLS_PER_REQUEST = 20;

/** A document of aliased calls and its variables. */
export interface AliasedCalls {
  query: string;
  variables: Record<string, unknown>;
  /** The alias of each call, in the order given. */
  aliases: string[];
}

/**
 * `mutation { c0: field(a: $c0_a, …) { selection } c1: … }` for `calls`, each an argument
 * object; an argument left undefined is not sent. `argTypes` names the GraphQL type of every
 * argument a call may carry (as the schema declares it).
 */
export function aliasedMutation(
  field: string,
  argTypes: Readonly<Record<string, string>>,
  selection: string,
  calls: readonly Readonly<Record<string, unknown>>[],
): AliasedCalls {
  if (calls.length === 0 || calls.length > MAX_CALLS_PER_REQUEST)
    throw new Error(`between 1 and ${MAX_CALLS_PER_REQUEST} calls go in one request`);
  const definitions: string[] = [];
  const fields: string[] = [];
  const variables: Record<string, unknown> = {};
  const aliases = calls.map((args, i) => {
    const alias = `c${i}`;
    const passed: string[] = [];
    for (const [name, value] of Object.entries(args)) {
      if (value === undefined) continue;
      const type = argTypes[name];
      if (type === undefined) throw new Error(`${field} has no argument ${name}`);
      const variable = `${alias}_${name}`;
      definitions.push(`$${variable}: ${type}`);
      passed.push(`${name}: $${variable}`);
      variables[variable] = value;
    }
    const argList = passed.length > 0 ? `(${passed.join(', ')})` : '';
    fields.push(`${alias}: ${field}${argList}${selection ? ` { ${selection} }` : ''}`);
    return alias;
  });
  const head = definitions.length > 0 ? `(${definitions.join(', ')})` : '';
  return { query: `mutation Calls${head} { ${fields.join(' ')} }`, variables, aliases };
}

/** What one call of an aliased request answered: its data, or its error text. */
export type CallAnswer = { ok: true; data: unknown } | { ok: false; error: string };

/**
 * Each alias's answer: an error whose path starts at the alias fails that call; an error with
 * no path (the whole request refused) fails every call; a call with neither has its data.
 */
export function answersByAlias(
  answer: Answer<Record<string, unknown>>,
  aliases: readonly string[],
  fallback: string,
): CallAnswer[] {
  const errors = answer.errors ?? [];
  const whole = wholeRequestErrors(answer);
  return aliases.map((alias) => {
    const own = errors.filter((e) => pathOf(e)?.[0] === alias);
    const failure = firstErrorMessage(own.length > 0 ? own : whole, fallback);
    if (failure !== null) return { ok: false, error: failure };
    return { ok: true, data: answer.data?.[alias] ?? null };
  });
}

/**
 * Sends `calls` of `field` in one request and answers each. A request refused as a whole (an
 * error on no call's path: a value its variable's type refuses, say) is sent again call by call,
 * in order, so that one bad call never fails its neighbours.
 */
export async function callEach(
  client: DataClient,
  field: string,
  argTypes: Readonly<Record<string, string>>,
  selection: string,
  calls: readonly Readonly<Record<string, unknown>>[],
  fallback: string,
): Promise<CallAnswer[]> {
  if (calls.length === 0) return [];
  const document = aliasedMutation(field, argTypes, selection, calls);
  const answer = await sendDocument<Record<string, unknown>>(
    document.query,
    document.variables,
    client,
  );
  if (calls.length > 1 && wholeRequestErrors(answer).length > 0) {
    const alone: CallAnswer[] = [];
    for (const call of calls) {
      const [answered] = await callEach(client, field, argTypes, selection, [call], fallback);
      alone.push(answered ?? { ok: false, error: fallback });
    }
    return alone;
  }
  return answersByAlias(answer, document.aliases, fallback);
}

/** The errors on no call's path: the request refused as a whole. */
function wholeRequestErrors(answer: Answer<Record<string, unknown>>): { message?: unknown }[] {
  return (answer.errors ?? []).filter((e) => (pathOf(e)?.length ?? 0) === 0);
}

function pathOf(error: { message?: unknown }): readonly unknown[] | undefined {
  const path = (error as { path?: unknown }).path;
  return Array.isArray(path) ? path : undefined;
}
