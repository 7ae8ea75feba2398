import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import {
  Kind,
  parse,
  print,
  type FieldNode,
  type ObjectTypeDefinitionNode,
  type OperationDefinitionNode,
  type ValueNode,
} from 'graphql';
import { describe, expect, it } from 'vitest';
import type { DataClient } from '../../../shared/data/client';
import { ALLOCATE_DISPLAY_ID_ARGS, SUBMIT_REQUEST_ARGS, importRequests } from './import-backend';
import type { ImportValue } from './request-import';

type Handler = (field: string, args: Record<string, unknown>) => unknown;

/**
 * A data client whose `graphql` runs the document it is given: every root field in order through
 * `handle`, a thrown error answered as that alias's error, and (as the library does) an answer
 * with errors delivered as a rejection.
 */
function executingClient(handle: Handler) {
  const documents: string[] = [];
  const client: DataClient & { graphql: unknown } = {
    models: {},
    queries: {},
    mutations: {},
    graphql: async ({
      query,
      variables,
    }: {
      query: string;
      variables: Record<string, unknown>;
    }) => {
      documents.push(query);
      // A value the type of its variable refuses fails the request as a whole, as the service does.
      if (Object.values(variables).includes('not a name'))
        throw { data: null, errors: [{ message: "Variable has an invalid value: 'not a name'" }] };
      const operation = parse(query).definitions[0] as OperationDefinitionNode;
      const declared = new Set(operation.variableDefinitions?.map((d) => d.variable.name.value));
      const value = (node: ValueNode): unknown => {
        if (node.kind !== Kind.VARIABLE) throw new Error('arguments go in variables');
        if (!declared.has(node.name.value)) throw new Error(`undeclared $${node.name.value}`);
        return variables[node.name.value];
      };
      const data: Record<string, unknown> = {};
      const errors: { message: string; path: string[] }[] = [];
      for (const field of operation.selectionSet.selections as FieldNode[]) {
        const alias = field.alias?.value ?? field.name.value;
        const args = Object.fromEntries(
          (field.arguments ?? []).map((a) => [a.name.value, value(a.value)]),
        );
        try {
          data[alias] = handle(field.name.value, args);
        } catch (e) {
          data[alias] = null;
          errors.push({ message: (e as Error).message, path: [alias] });
        }
      }
      if (errors.length > 0) throw { data, errors };
      return { data };
    },
  };
  return { client, documents };
}

const row = (displayId: string | null, name: string, date = '2026-03-02'): ImportValue => ({
  displayId,
  requesterName: name,
  requesterEmail: null,
  requesterType: 'citizen',
  channel: 'email',
  sourceText: 'Minutes',
  arrivalDate: date,
  arrivalTime: '10:30',
  arrivalTimeDefaulted: false,
});

describe('creating a group of imported requests', () => {
  it('numbers the rows without one in order, then creates each row, answering per row', async () => {
    let counter = 0;
    const created: Record<string, unknown>[] = [];
    const { client, documents } = executingClient((field, args) => {
      if (field === 'allocateDisplayId') {
        if (args.year === '2019') throw new Error('year out of range');
        return ++counter;
      }
      if (args.displayId === 'B-2') throw new Error('displayId B-2 is already used');
      created.push(args);
      return { id: `id-${created.length}` };
    });
    const results = await importRequests(
      [
        row('A-1', 'Ada'),
        row(null, 'Ben'),
        row('B-2', 'Cy'),
        row(null, 'Di', '2019-05-01'),
        row(null, 'Eve', '2025-12-31'),
      ],
      'America/New_York',
      client,
    );
    expect(results).toEqual([
      null,
      null,
      'displayId B-2 is already used',
      'year out of range',
      null,
    ]);
    expect(documents).toHaveLength(2);
    expect(created.map((c) => c.displayId)).toEqual(['A-1', 'REQ-2026-0101', 'REQ-2025-0102']);
    expect(created[0]).toEqual({
      displayId: 'A-1',
      status: 'intake',
      requesterName: 'Ada',
      requesterId: null,
      requesterType: 'citizen',
      channel: 'email',
      sourceText: 'Minutes',
      arrivalAt: '2026-03-02T15:30:00.000Z',
      clockEventsJson: '[]',
      appealed: false,
    });
  });

  it('rows that all carry a number go out in one request', async () => {
    const { client, documents } = executingClient(() => ({ id: 'x' }));
    const results = await importRequests([row('A-1', 'Ada'), row('A-2', 'Ben')], 'UTC', client);
    expect(results).toEqual([null, null]);
    expect(documents).toHaveLength(1);
  });

  it('a row that fails its whole request is sent again alone, and its neighbours go through', async () => {
    const { client, documents } = executingClient(() => ({ id: 'x' }));
    const results = await importRequests(
      [row('A-1', 'Ada'), row('A-2', 'not a name'), row('A-3', 'Cy')],
      'UTC',
      client,
    );
    expect(results).toEqual([null, "Variable has an invalid value: 'not a name'", null]);
    expect(documents).toHaveLength(4);
  });

  it('a request refused as a whole fails every row with its message', async () => {
    const client = {
      models: {},
      queries: {},
      mutations: {},
      graphql: async () => {
        throw { data: null, errors: [{ message: 'Not Authorized to access submitRequest' }] };
      },
    };
    const results = await importRequests([row('A-1', 'Ada'), row('A-2', 'Ben')], 'UTC', client);
    expect(results).toEqual([
      'Not Authorized to access submitRequest',
      'Not Authorized to access submitRequest',
    ]);
  });
});

describe('the argument types the import declares', () => {
  const schema = parse(
    readFileSync(resolve(__dirname, '../../../../backend/schema/schema.graphql'), 'utf8'),
  );
  const mutation = schema.definitions.find(
    (d): d is ObjectTypeDefinitionNode =>
      d.kind === Kind.OBJECT_TYPE_DEFINITION && d.name.value === 'Mutation',
  );
  it.each([
    ['submitRequest', SUBMIT_REQUEST_ARGS],
    ['allocateDisplayId', ALLOCATE_DISPLAY_ID_ARGS],
  ] as const)('are those of the schema for %s', (name, declared) => {
    const field = mutation?.fields?.find((f) => f.name.value === name);
    const inSchema = Object.fromEntries(
      (field?.arguments ?? []).map((a) => [a.name.value, print(a.type)]),
    );
    for (const [arg, type] of Object.entries(declared))
      expect([arg, inSchema[arg]]).toEqual([arg, type]);
  });
});
