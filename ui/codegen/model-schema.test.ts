import { buildSchema, printType, type GraphQLNamedType } from 'graphql';
import { describe, expect, it } from 'vitest';
import { expandModelSchema, operationMaps, pluralize } from './model-schema';

const DIRECTIVES = `
directive @model on OBJECT
directive @index(name: String!, queryField: String!, sortKeyFields: [String]) on FIELD_DEFINITION
directive @hasMany(references: [String!]!) on FIELD_DEFINITION
`;

/** A small schema with each rule the expansion follows. */
const FIXTURE = `${DIRECTIVES}
type Box @model {
  tenantId: ID! @index(name: "byTenant", queryField: "listBoxesByTenant", sortKeyFields: ["label"])
  label: String!
  count: Int
  tags: [String]
  payloadJson: AWSJSON
  createdAt: AWSDateTime
  entries: [Entry] @hasMany(references: ["boxId"])
}

type Entry @model {
  id: ID!
  boxId: ID!
  weight: Float
  sealed: Boolean
}

type Query { ping(word: String!): String }
type Mutation {
  createEntry(boxId: ID!, weight: Float): Entry
  stamp: Boolean
}
`;

function expanded(source = FIXTURE) {
  const result = expandModelSchema(source);
  const schema = buildSchema(result.sdl);
  const type = (name: string): string => {
    const t: GraphQLNamedType | undefined | null = schema.getType(name);
    if (!t) throw new Error(`no type ${name}`);
    return printType(t);
  };
  const root = (name: 'Query' | 'Mutation') =>
    type(name)
      .split('\n')
      .slice(1, -1)
      .map((l) => l.trim());
  return { result, type, root };
}

describe('pluralize', () => {
  it.each([
    ['Request', 'Requests'],
    ['Fee', 'Fees'],
    ['Box', 'Boxes'],
    ['Status', 'Statuses'],
    ['Branch', 'Branches'],
    ['Wish', 'Wishes'],
    ['Entry', 'Entries'],
    ['Day', 'Days'],
    ['MagicLinkSession', 'MagicLinkSessions'],
  ])('%s → %s', (name, plural) => expect(pluralize(name)).toBe(plural));
});

describe('expandModelSchema', () => {
  it('adds the id and the server-set timestamps a model leaves out, and reads relations as connections', () => {
    const { type } = expanded();
    expect(type('Box')).toBe(
      [
        'type Box {',
        '  id: ID!',
        '  tenantId: ID!',
        '  label: String!',
        '  count: Int',
        '  tags: [String]',
        '  payloadJson: AWSJSON',
        '  createdAt: AWSDateTime',
        '  updatedAt: AWSDateTime!',
        '  entries(filter: ModelEntryFilterInput, sortDirection: ModelSortDirection, limit: Int, nextToken: String): ModelEntryConnection',
        '}',
      ].join('\n'),
    );
    expect(type('ModelBoxConnection')).toContain('items: [Box]!');
  });

  it('writes inputs: create needs the declared required fields, update only the id, server-set fields are never required', () => {
    const { type } = expanded();
    expect(type('CreateBoxInput')).toBe(
      [
        'input CreateBoxInput {',
        '  id: ID',
        '  tenantId: ID!',
        '  label: String!',
        '  count: Int',
        '  tags: [String]',
        '  payloadJson: AWSJSON',
        '  createdAt: AWSDateTime',
        '}',
      ].join('\n'),
    );
    expect(type('UpdateBoxInput')).toBe(
      [
        'input UpdateBoxInput {',
        '  id: ID!',
        '  tenantId: ID',
        '  label: String',
        '  count: Int',
        '  tags: [String]',
        '  payloadJson: AWSJSON',
        '  createdAt: AWSDateTime',
        '}',
      ].join('\n'),
    );
    expect(type('DeleteBoxInput')).toBe('input DeleteBoxInput {\n  id: ID!\n}');
  });

  it('filters every stored field by its scalar kind, lists by element type, and nests and/or/not', () => {
    const { type } = expanded();
    const filter = type('ModelBoxFilterInput');
    for (const line of [
      'id: ModelIDInput',
      'tenantId: ModelIDInput',
      'label: ModelStringInput',
      'count: ModelIntInput',
      'tags: ModelStringInput',
      'payloadJson: ModelStringInput',
      'updatedAt: ModelStringInput',
      'and: [ModelBoxFilterInput]',
      'or: [ModelBoxFilterInput]',
      'not: ModelBoxFilterInput',
    ]) {
      expect(filter).toContain(line);
    }
    expect(filter).not.toContain('entries');
    expect(type('ModelEntryFilterInput')).toContain('weight: ModelFloatInput');
    expect(type('ModelEntryFilterInput')).toContain('sealed: ModelBooleanInput');
    const subscription = type('ModelSubscriptionBoxFilterInput');
    expect(subscription).toContain('count: ModelSubscriptionIntInput');
    expect(subscription).not.toContain('not:');
    expect(type('ModelSubscriptionStringInput')).toContain('in: [String]');
    expect(type('ModelStringInput')).toContain('attributeExists: Boolean');
  });

  it('adds get, list and index lists to the custom queries, and keeps a custom mutation in place of the generated one', () => {
    const { root, result } = expanded();
    expect(root('Query')).toEqual([
      'ping(word: String!): String',
      'getBox(id: ID!): Box',
      'listBoxes(filter: ModelBoxFilterInput, limit: Int, nextToken: String): ModelBoxConnection',
      'listBoxesByTenant(tenantId: ID!, label: ModelStringKeyConditionInput, filter: ModelBoxFilterInput, sortDirection: ModelSortDirection, limit: Int, nextToken: String): ModelBoxConnection',
      'getEntry(id: ID!): Entry',
      'listEntries(filter: ModelEntryFilterInput, limit: Int, nextToken: String): ModelEntryConnection',
    ]);
    expect(root('Mutation')).toEqual([
      'createEntry(boxId: ID!, weight: Float): Entry',
      'stamp: Boolean',
      'createBox(input: CreateBoxInput!): Box',
      'updateBox(input: UpdateBoxInput!): Box',
      'deleteBox(input: DeleteBoxInput!): Box',
      'updateEntry(input: UpdateEntryInput!): Entry',
      'deleteEntry(input: DeleteEntryInput!): Entry',
    ]);
    expect(result.customQueries).toEqual(['ping']);
    expect(result.customMutations).toEqual(['createEntry', 'stamp']);
  });

  it.each([
    [
      'a @hasMany on a single value',
      'type A @model { id: ID!, b: B @hasMany(references: ["aId"]) }\ntype B @model { aId: ID! }',
      '@hasMany needs a list type',
    ],
    [
      'a @hasMany with two references',
      'type A @model { bs: [B] @hasMany(references: ["x", "y"]) }\ntype B @model { x: ID }',
      '@hasMany needs a list type and one reference',
    ],
    [
      'a relation to an unknown model',
      'type A @model { bs: [B] @hasMany(references: ["aId"]) }',
      'related model B is unknown',
    ],
    [
      'a stored field of an object type',
      'type A @model { other: Other }\ntype Other { x: Int }',
      'A.other: stored fields must be scalars',
    ],
    [
      'an index without a query field',
      'type A @model { k: ID! @index(name: "byK") }',
      'A.k: @index needs name and queryField',
    ],
  ])('refuses %s', (_what, body, message) => {
    expect(() => expandModelSchema(`${DIRECTIVES}\n${body}\ntype Query { x: Int }`)).toThrow(
      message,
    );
  });
});

describe('operationMaps', () => {
  it('names each record, its inputs and index lists, and each custom operation with its arguments', () => {
    const maps = operationMaps(expandModelSchema(FIXTURE));
    expect(maps).toContain("record: Omit<Box, 'entries'>;");
    expect(maps).toContain(
      "fields: 'id' | 'tenantId' | 'label' | 'count' | 'tags' | 'payloadJson' | 'createdAt' | 'updatedAt';",
    );
    expect(maps).toContain(
      "indexes: { listBoxesByTenant: { key: 'tenantId'; args: QueryListBoxesByTenantArgs } };",
    );
    expect(maps).toContain("relations: { entries: 'Entry' };");
    expect(maps).toContain('create: CreateBoxInput;');
    expect(maps).toContain('update: UpdateEntryInput;');
    // createEntry is a custom mutation with its own arguments, not the model write
    expect(maps).toContain('create: never;');
    expect(maps).toContain("ping: { args: QueryPingArgs; result: Query['ping'] };");
    expect(maps).toContain("stamp: { args: Record<string, never>; result: Mutation['stamp'] };");
    expect(maps).not.toContain('createBox:');
  });
});
