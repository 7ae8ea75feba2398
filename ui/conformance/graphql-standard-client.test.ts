// A standard GraphQL client against the real server: the reference implementation (`graphql`)
// introspects the server, builds the schema from the answer and validates a table of documents
// against it. The server and the reference must agree on which documents are valid, and each
// valid document written with fragments or directives must answer exactly the data of the same
// document written out without them.
import { fetchAuthSession } from 'aws-amplify/auth';
import {
  buildClientSchema,
  getIntrospectionQuery,
  isObjectType,
  parse,
  validate,
  validateSchema,
  type GraphQLSchema,
  type IntrospectionQuery,
  type ObjectTypeDefinitionNode,
} from 'graphql';
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { configure, signInAs } from './client';
import { startSeededBackend, type SeededBackend } from './harness';

interface Envelope {
  data?: Record<string, unknown> | null;
  errors?: { message: string; errorType?: string | null }[];
}

interface Case {
  name: string;
  query: string;
  variables?: Record<string, unknown>;
  operationName?: string;
  valid: boolean;
  /** The same document written out without fragments or directives: must answer the same. */
  plain?: string;
}

let backend: SeededBackend;
let staffToken = '';
let schema: GraphQLSchema;

async function post(
  query: string,
  auth: 'staff' | 'apiKey',
  variables: Record<string, unknown> = {},
  operationName?: string,
): Promise<Envelope> {
  const headers: Record<string, string> = { 'content-type': 'application/json' };
  if (auth === 'staff') headers.authorization = staffToken;
  else headers['x-api-key'] = backend.outputs.data.api_key;
  const response = await fetch(backend.outputs.data.url, {
    method: 'POST',
    headers,
    body: JSON.stringify({ query, variables, operationName }),
  });
  return (await response.json()) as Envelope;
}

/** Refused as a document (syntax or validation), not failed while running. */
function refusedAsDocument(answer: Envelope): boolean {
  return (answer.errors ?? []).some(
    (e) => e.errorType === 'ValidationError' || e.errorType === 'MalformedHttpRequestException',
  );
}

function referenceAccepts(query: string): boolean {
  try {
    return validate(schema, parse(query)).length === 0;
  } catch {
    return false; // not even a document
  }
}

beforeAll(async () => {
  backend = await startSeededBackend();
  configure(backend.outputs);
  await signInAs('rao@millbrook.example', backend.password);
  staffToken = (await fetchAuthSession()).tokens?.accessToken?.toString() ?? '';
  const introspected = await post(getIntrospectionQuery(), 'staff');
  expect(introspected.errors ?? []).toEqual([]);
  schema = buildClientSchema(introspected.data as unknown as IntrospectionQuery);
});

afterAll(async () => {
  await backend?.stop();
});

describe('introspection', () => {
  it('describes a valid schema holding every type and field of the schema file', () => {
    expect(validateSchema(schema)).toEqual([]);
    const file = readFileSync(
      new URL('../../backend/schema/schema.graphql', import.meta.url),
      'utf8',
    );
    const declared = parse(file).definitions.filter(
      (d): d is ObjectTypeDefinitionNode => d.kind === 'ObjectTypeDefinition',
    );
    expect(declared.length).toBeGreaterThan(10);
    for (const definition of declared) {
      const type = schema.getType(definition.name.value);
      expect(type && isObjectType(type), definition.name.value).toBe(true);
      if (!type || !isObjectType(type)) continue;
      const fields = Object.keys(type.getFields());
      for (const field of definition.fields ?? []) {
        expect(fields, `${definition.name.value}.${field.name.value}`).toContain(field.name.value);
      }
    }
    expect(Object.keys(schema.getQueryType()?.getFields() ?? {})).toContain('listRequests');
    expect(schema.getDirective('include')).toBeTruthy();
    expect(schema.getDirective('skip')).toBeTruthy();
  });

  it('is off for the public client: nothing of the schema is revealed', async () => {
    for (const query of [
      getIntrospectionQuery(),
      '{ __type(name: "Request") { name fields { name } } }',
      '{ ...T } fragment T on Query { __schema { types { name } } }',
    ]) {
      const answer = await post(query, 'apiKey');
      expect(answer.data ?? null).toBeNull();
      expect(answer.errors?.length).toBeGreaterThan(0);
      expect(JSON.stringify(answer)).not.toContain('requesterName');
      expect(JSON.stringify(answer)).not.toContain('ModelRequest');
    }
    const typename = await post('{ __typename }', 'apiKey');
    expect(typename).toEqual({ data: { __typename: 'Query' } });
  });
});

const cases: Case[] = [
  {
    name: 'named fragment',
    query:
      'query { listRequests(limit: 5) { items { ...Row } nextToken } } ' +
      'fragment Row on Request { id displayId status }',
    valid: true,
    plain: 'query { listRequests(limit: 5) { items { id displayId status } nextToken } }',
  },
  {
    name: 'nested fragments',
    query:
      '{ listRequests(limit: 3) { ...Page } } ' +
      'fragment Page on ModelRequestConnection { items { ...Row } } ' +
      'fragment Row on Request { id ...Who } fragment Who on Request { requesterName }',
    valid: true,
    plain: '{ listRequests(limit: 3) { items { id requesterName } } }',
  },
  {
    name: 'inline fragments with and without a type condition',
    query: '{ listRequests(limit: 3) { items { ... on Request { id } ... { displayId } } } }',
    valid: true,
    plain: '{ listRequests(limit: 3) { items { id displayId } } }',
  },
  {
    name: 'include and skip with variables',
    query:
      'query ($withName: Boolean!, $noStatus: Boolean!) { listRequests(limit: 3) { items { ' +
      'id requesterName @include(if: $withName) status @skip(if: $noStatus) } } }',
    variables: { withName: false, noStatus: true },
    valid: true,
    plain: '{ listRequests(limit: 3) { items { id } } }',
  },
  {
    name: 'include and skip with literals on spreads and inline fragments',
    query:
      '{ listRequests(limit: 3) { items { id ...Row @include(if: false) ' +
      '... @skip(if: false) { displayId } } } } fragment Row on Request { status }',
    valid: true,
    plain: '{ listRequests(limit: 3) { items { id displayId } } }',
  },
  {
    name: 'a fragment using the operation variables, merged with a sibling selection',
    query:
      'query ($n: Int) { ...Q listRequests(limit: $n) { items { status } } } ' +
      'fragment Q on Query { listRequests(limit: $n) { items { id } } }',
    variables: { n: 2 },
    valid: true,
    plain: '{ listRequests(limit: 2) { items { id status } } }',
  },
  {
    name: '__typename everywhere',
    query:
      '{ __typename listRequests(limit: 2) { __typename items { __typename ...Row } } } ' +
      'fragment Row on Request { kind: __typename id }',
    valid: true,
    plain:
      '{ __typename listRequests(limit: 2) { __typename items { __typename kind: __typename id } } }',
  },
  {
    name: 'related lists inside a fragment',
    query:
      '{ listRequests(limit: 2) { items { id ...Work } } } ' +
      'fragment Work on Request { workOrders(limit: 5) { items { id status } } }',
    valid: true,
    plain:
      '{ listRequests(limit: 2) { items { id workOrders(limit: 5) { items { id status } } } } }',
  },
  {
    name: 'one of several named operations',
    query:
      'query Mine { ...F } query Other { __typename } ' +
      'fragment F on Query { listRequests(limit: 1) { items { id } } }',
    operationName: 'Mine',
    valid: true,
    plain: '{ listRequests(limit: 1) { items { id } } }',
  },
  { name: 'the standard introspection query', query: getIntrospectionQuery(), valid: true },
  {
    name: 'a type by name',
    query: '{ __type(name: "Request") { name kind fields { name } } }',
    valid: true,
  },
  {
    name: 'two meanings under one name',
    query: '{ listRequests { items { a: id a: displayId } } }',
    valid: false,
  },
  {
    name: 'one field with differing arguments under one name',
    query: '{ a: listRequests(limit: 1) { nextToken } a: listRequests(limit: 2) { nextToken } }',
    valid: false,
  },
  {
    name: 'a conflict brought in by a fragment',
    query: '{ listRequests { items { x: id ...R } } } fragment R on Request { x: status }',
    valid: false,
  },
  { name: 'an unused variable', query: 'query ($unused: Int) { __typename }', valid: false },
  {
    name: 'a String variable for an Int argument',
    query: 'query ($n: String) { listRequests(limit: $n) { items { id } } }',
    valid: false,
  },
  {
    name: 'an undefined variable',
    query: '{ listRequests(limit: $n) { items { id } } }',
    valid: false,
  },
  {
    name: 'a nullable variable where Boolean! is needed',
    query: 'query ($b: Boolean) { __typename @skip(if: $b) }',
    valid: false,
  },
  { name: 'an undefined fragment', query: '{ ...Missing }', valid: false },
  {
    name: 'an unused fragment',
    query: '{ __typename } fragment Unused on Query { __typename }',
    valid: false,
  },
  {
    name: 'a fragment cycle',
    query: '{ ...A } fragment A on Query { ...B } fragment B on Query { ...A }',
    valid: false,
  },
  {
    name: 'a fragment spread where its type cannot be',
    query: '{ listRequests { ...R } } fragment R on Request { id }',
    valid: false,
  },
  { name: 'a fragment on an unknown type', query: '{ ... on Nope { __typename } }', valid: false },
  {
    name: 'a directive on an operation',
    query: 'query @include(if: true) { __typename }',
    valid: false,
  },
  {
    name: 'a directive on a fragment definition',
    query: '{ ...F } fragment F on Query @skip(if: false) { __typename }',
    valid: false,
  },
  {
    name: 'one directive twice in one place',
    query: '{ __typename @include(if: true) @include(if: false) }',
    valid: false,
  },
  { name: 'an unknown directive', query: '{ __typename @unknown }', valid: false },
  {
    name: 'two operations of one name',
    query: 'query A { __typename } query A { __typename }',
    operationName: 'A',
    valid: false,
  },
  {
    name: 'an anonymous operation beside another',
    query: '{ __typename } query B { __typename }',
    operationName: 'B',
    valid: false,
  },
  {
    name: 'a text literal for an Int',
    query: '{ listRequests(limit: "5") { items { id } } }',
    valid: false,
  },
  {
    name: 'a variable declared twice',
    query: 'query ($a: Int, $a: Int) { listRequests(limit: $a) { items { id } } }',
    valid: false,
  },
  {
    name: 'an argument given twice',
    query: '{ listRequests(limit: 1, limit: 2) { items { id } } }',
    valid: false,
  },
  { name: 'a missing required argument', query: '{ getRequest { id } }', valid: false },
  {
    name: 'a selection below a leaf',
    query: '{ listRequests { items { id { x } } } }',
    valid: false,
  },
  { name: 'an object without a selection', query: '{ listRequests }', valid: false },
  { name: 'an undefined field', query: '{ nope }', valid: false },
  {
    name: 'two root fields in a subscription',
    query: 'subscription { onCreateDeskEvent { type } again: onCreateDeskEvent { type } }',
    valid: false,
  },
  {
    name: 'introspection below the root',
    query: '{ listRequests { __schema { queryType { name } } } }',
    valid: false,
  },
];

describe('server and reference implementation agree', () => {
  it.each(cases)('$name', async (c) => {
    const answer = await post(c.query, 'staff', c.variables, c.operationName);
    const serverAccepts = !refusedAsDocument(answer);
    expect({ server: serverAccepts, reference: referenceAccepts(c.query) }).toEqual({
      server: c.valid,
      reference: c.valid,
    });
    if (!c.valid) {
      expect(answer.data ?? null).toBeNull();
      for (const error of answer.errors ?? []) expect(typeof error.message).toBe('string');
      return;
    }
    expect(answer.errors ?? []).toEqual([]);
    if (c.plain !== undefined) {
      expect(referenceAccepts(c.plain)).toBe(true);
      const plain = await post(c.plain, 'staff');
      expect(plain.errors ?? []).toEqual([]);
      expect(answer.data).toEqual(plain.data);
    }
  });
});

describe('as an outsider would attack it', () => {
  it('refuses fragments that reach what the public client may not see', async () => {
    for (const query of [
      '{ ...R } fragment R on Query { listRequests { items { id requesterName } } }',
      '{ ... on Query { getRequest(id: "x") { requesterEmail } } }',
      'query ($y: Boolean = true) { ... @include(if: $y) { listRequests { items { id } } } }',
    ]) {
      const answer = await post(query, 'apiKey');
      expect(answer.errors?.length, query).toBeGreaterThan(0);
      const data = answer.data ?? {};
      for (const value of Object.values(data)) expect(value, query).toBeNull();
    }
  });

  it('refuses exploding, deep, cyclic and huge documents without harm', async () => {
    let doubling = '{ __type(name: "Request") { ...T24 } } fragment T0 on __Type { name }';
    for (let i = 1; i <= 24; i++) {
      doubling += ` fragment T${i} on __Type { a: ofType { ...T${i - 1} } b: ofType { ...T${i - 1} } }`;
    }
    let deep = '{ __type(name: "Request") { ...D0 } } fragment D80 on __Type { name }';
    for (let i = 0; i < 80; i++) deep += ` fragment D${i} on __Type { ofType { ...D${i + 1} } }`;
    let chain = '{ ...C0 } fragment C4000 on Query { __typename }';
    for (let i = 0; i < 4000; i++) chain += ` fragment C${i} on Query { ...C${i + 1} }`;
    const cycle =
      '{ listRequests { ...P } } fragment P on ModelRequestConnection { items { id } ...Q } ' +
      'fragment Q on ModelRequestConnection { ...P }';
    const huge = `{ ${'__typename '.repeat(60_000)}}`;
    for (const query of [doubling, deep, chain, cycle, huge]) {
      for (const auth of ['staff', 'apiKey'] as const) {
        const response = await fetch(backend.outputs.data.url, {
          method: 'POST',
          headers: {
            'content-type': 'application/json',
            ...(auth === 'staff'
              ? { authorization: staffToken }
              : { 'x-api-key': backend.outputs.data.api_key }),
          },
          body: JSON.stringify({ query }),
        });
        expect([200, 413]).toContain(response.status);
        const answer = (await response.json()) as Envelope;
        expect(answer.data ?? null).toBeNull();
        expect(answer.errors?.length).toBeGreaterThan(0);
      }
    }
    // Still serving.
    expect(await post('{ __typename }', 'staff')).toEqual({ data: { __typename: 'Query' } });
  });
});
