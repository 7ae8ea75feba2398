/**
 * The data service's schema as the interface's type generator sees it.
 *
 * `backend/schema/schema.graphql` declares the stored records with `@model`
 * and leaves the operations on them (get, list, the index lists, create,
 * update, delete), their inputs, filters and connections to the backend's
 * registry, which adds them when it loads the file. This module adds the same
 * definitions by the same rules, so that the generated types name the
 * arguments and answers of every operation the data client sends. The
 * AppSync scalars the file uses without declaring are declared here too.
 */
import {
  buildSchema,
  Kind,
  parse,
  print,
  type DefinitionNode,
  type DirectiveNode,
  type FieldDefinitionNode,
  type ObjectTypeDefinitionNode,
  type TypeNode,
} from 'graphql';

/** Scalars the AppSync service provides without a declaration. */
export const APPSYNC_SCALARS = [
  'AWSJSON',
  'AWSDate',
  'AWSTime',
  'AWSDateTime',
  'AWSTimestamp',
  'AWSEmail',
  'AWSURL',
  'AWSPhone',
  'AWSIPAddress',
] as const;

const BUILTIN_SCALARS = new Set<string>([
  'ID',
  'String',
  'Int',
  'Float',
  'Boolean',
  ...APPSYNC_SCALARS,
]);
const SERVER_SET_FIELDS = ['createdAt', 'updatedAt'];

interface StoredField {
  name: string;
  /** The field's type as SDL text, e.g. `ID!` or `[String]`. */
  type: string;
  /** The named (innermost) type. */
  named: string;
  nonNull: boolean;
  /** False for the fields the registry adds (`id`, `createdAt`, `updatedAt` when undeclared). */
  declared: boolean;
  readOnly: boolean;
}

interface ModelIndex {
  queryField: string;
  key: string;
  sortKeys: string[];
}

interface Relation {
  field: string;
  model: string;
}

export interface ModelInfo {
  name: string;
  plural: string;
  fields: StoredField[];
  indexes: ModelIndex[];
  relations: Relation[];
}

export interface ExpandedSchema {
  /** The whole schema as SDL, with the stored records' operations added. */
  sdl: string;
  models: ModelInfo[];
  /** Root fields the source file declares itself (custom operations). */
  customQueries: string[];
  customMutations: string[];
}

/** The plural the registry gives a record name (`Request` → `Requests`, `Entry` → `Entries`). */
export function pluralize(name: string): string {
  if (/(s|x|ch|sh)$/.test(name)) return `${name}es`;
  if (/[^aeiou]y$/.test(name)) return `${name.slice(0, -1)}ies`;
  return `${name}s`;
}

function namedType(type: TypeNode): string {
  return type.kind === Kind.NAMED_TYPE ? type.name.value : namedType(type.type);
}

function directive(
  node: { directives?: readonly DirectiveNode[] },
  name: string,
): DirectiveNode | undefined {
  return node.directives?.find((d) => d.name.value === name);
}

function stringArgument(d: DirectiveNode, name: string): string | undefined {
  const value = d.arguments?.find((a) => a.name.value === name)?.value;
  return value?.kind === Kind.STRING ? value.value : undefined;
}

function stringListArgument(d: DirectiveNode, name: string): string[] {
  const value = d.arguments?.find((a) => a.name.value === name)?.value;
  if (value?.kind === Kind.STRING) return [value.value];
  if (value?.kind !== Kind.LIST) return [];
  return value.values.flatMap((v) => (v.kind === Kind.STRING ? [v.value] : []));
}

function modelOf(type: ObjectTypeDefinitionNode): ModelInfo {
  const model: ModelInfo = {
    name: type.name.value,
    plural: pluralize(type.name.value),
    fields: [],
    indexes: [],
    relations: [],
  };
  const where = (field: FieldDefinitionNode) => `${model.name}.${field.name.value}`;
  const declared = (name: string) => type.fields?.some((f) => f.name.value === name) ?? false;
  if (!declared('id'))
    model.fields.push({
      name: 'id',
      type: 'ID!',
      named: 'ID',
      nonNull: true,
      declared: false,
      readOnly: false,
    });
  for (const field of type.fields ?? []) {
    const named = namedType(field.type);
    const hasMany = directive(field, 'hasMany');
    if (hasMany) {
      const references = stringListArgument(hasMany, 'references');
      if (field.type.kind === Kind.NAMED_TYPE || references.length !== 1) {
        throw new Error(`${where(field)}: @hasMany needs a list type and one reference`);
      }
      model.relations.push({ field: field.name.value, model: named });
      continue;
    }
    if (!BUILTIN_SCALARS.has(named))
      throw new Error(`${where(field)}: stored fields must be scalars`);
    model.fields.push({
      name: field.name.value,
      type: print(field.type),
      named,
      nonNull: field.type.kind === Kind.NON_NULL_TYPE,
      declared: true,
      readOnly: SERVER_SET_FIELDS.includes(field.name.value),
    });
    const index = directive(field, 'index');
    if (index) {
      const queryField = stringArgument(index, 'queryField');
      if (!stringArgument(index, 'name') || !queryField)
        throw new Error(`${where(field)}: @index needs name and queryField`);
      model.indexes.push({
        queryField,
        key: field.name.value,
        sortKeys: stringListArgument(index, 'sortKeyFields'),
      });
    }
  }
  for (const name of SERVER_SET_FIELDS) {
    if (!declared(name))
      model.fields.push({
        name,
        type: 'AWSDateTime!',
        named: 'AWSDateTime',
        nonNull: true,
        declared: false,
        readOnly: true,
      });
  }
  return model;
}

function filterInputOf(scalar: string, prefix: string): string {
  if (scalar === 'ID') return `${prefix}IDInput`;
  if (scalar === 'Int' || scalar === 'AWSTimestamp') return `${prefix}IntInput`;
  if (scalar === 'Float') return `${prefix}FloatInput`;
  if (scalar === 'Boolean') return `${prefix}BooleanInput`;
  return `${prefix}StringInput`;
}

const listArguments = (model: string, sortable: boolean) =>
  `filter: Model${model}FilterInput${sortable ? ', sortDirection: ModelSortDirection' : ''}, limit: Int, nextToken: String`;

/** The comparison inputs and the sort direction every model's filters use. */
function sharedDefinitions(): string[] {
  const out = ['enum ModelSortDirection { ASC DESC }'];
  for (const prefix of ['Model', 'ModelSubscription']) {
    const subscription = prefix === 'ModelSubscription';
    for (const scalar of ['String', 'ID', 'Int', 'Float']) {
      const fields = ['ne', 'eq', 'le', 'lt', 'ge', 'gt'].map((op) => `${op}: ${scalar}`);
      fields.push(`between: [${scalar}]`);
      if (scalar === 'String' || scalar === 'ID')
        fields.push(`contains: ${scalar}`, `notContains: ${scalar}`, `beginsWith: ${scalar}`);
      if (subscription) fields.push(`in: [${scalar}]`, `notIn: [${scalar}]`);
      else fields.push('attributeExists: Boolean');
      out.push(`input ${prefix}${scalar}Input { ${fields.join(', ')} }`);
    }
    out.push(
      `input ${prefix}BooleanInput { ne: Boolean, eq: Boolean${subscription ? '' : ', attributeExists: Boolean'} }`,
    );
  }
  out.push(
    'input ModelStringKeyConditionInput { eq: String, le: String, lt: String, ge: String, gt: String, beginsWith: String, between: [String] }',
  );
  return out;
}

function modelDefinitions(model: ModelInfo): {
  types: string[];
  queries: string[];
  mutations: string[];
} {
  const m = model.name;
  const objectFields = model.fields.map((f) => `${f.name}: ${f.type}`);
  for (const r of model.relations)
    objectFields.push(`${r.field}(${listArguments(r.model, true)}): Model${r.model}Connection`);
  const types = [
    `type ${m} { ${objectFields.join(', ')} }`,
    `type Model${m}Connection { items: [${m}]!, nextToken: String }`,
  ];
  for (const prefix of ['Model', 'ModelSubscription']) {
    const name = `${prefix}${m}FilterInput`;
    const fields = model.fields.map((f) => `${f.name}: ${filterInputOf(f.named, prefix)}`);
    fields.push(`and: [${name}]`, `or: [${name}]`);
    if (prefix === 'Model') fields.push(`not: ${name}`);
    types.push(`input ${name} { ${fields.join(', ')} }`);
  }
  const create = ['id: ID'];
  const update = ['id: ID!'];
  for (const f of model.fields) {
    if (f.name === 'id' || !f.declared) continue;
    const optional = f.type.replace(/!$/, '');
    create.push(`${f.name}: ${f.readOnly ? optional : f.type}`);
    update.push(`${f.name}: ${optional}`);
  }
  types.push(
    `input Create${m}Input { ${create.join(', ')} }`,
    `input Update${m}Input { ${update.join(', ')} }`,
    `input Delete${m}Input { id: ID! }`,
  );
  const queries = [
    `get${m}(id: ID!): ${m}`,
    `list${model.plural}(${listArguments(m, false)}): Model${m}Connection`,
  ];
  for (const index of model.indexes) {
    const keyType = model.fields.find((f) => f.name === index.key)?.type.replace(/!$/, '') ?? 'ID';
    const args = [
      `${index.key}: ${keyType}!`,
      ...index.sortKeys.map((sk) => `${sk}: ModelStringKeyConditionInput`),
      listArguments(m, true),
    ];
    queries.push(`${index.queryField}(${args.join(', ')}): Model${m}Connection`);
  }
  const mutations = ['create', 'update', 'delete'].map(
    (op) => `${op}${m}(input: ${op[0]?.toUpperCase()}${op.slice(1)}${m}Input!): ${m}`,
  );
  return { types, queries, mutations };
}

function rootFields(definitions: readonly DefinitionNode[], root: string): FieldDefinitionNode[] {
  return definitions.flatMap((d) =>
    d.kind === Kind.OBJECT_TYPE_DEFINITION && d.name.value === root ? [...(d.fields ?? [])] : [],
  );
}

/** Expands the source schema; throws when it is not one the registry would load. */
export function expandModelSchema(source: string): ExpandedSchema {
  const document = parse(source);
  const isModel = (d: DefinitionNode): d is ObjectTypeDefinitionNode =>
    d.kind === Kind.OBJECT_TYPE_DEFINITION && directive(d, 'model') !== undefined;
  const models = document.definitions.filter(isModel).map(modelOf);
  const names = new Set(models.map((m) => m.name));
  for (const model of models) {
    for (const r of model.relations) {
      if (!names.has(r.model))
        throw new Error(`${model.name}.${r.field}: related model ${r.model} is unknown`);
    }
  }
  const customQueryFields = rootFields(document.definitions, 'Query');
  const customMutationFields = rootFields(document.definitions, 'Mutation');
  const customMutations = customMutationFields.map((f) => f.name.value);
  const isRoot = (d: DefinitionNode) =>
    d.kind === Kind.OBJECT_TYPE_DEFINITION &&
    (d.name.value === 'Query' || d.name.value === 'Mutation');
  const rest = document.definitions.filter((d) => !isModel(d) && !isRoot(d));

  const parts = [...APPSYNC_SCALARS.map((s) => `scalar ${s}`), ...sharedDefinitions()];
  const queries = customQueryFields.map((f) => print(f));
  const mutations = customMutationFields.map((f) => print(f));
  for (const model of models) {
    const generated = modelDefinitions(model);
    parts.push(...generated.types);
    queries.push(...generated.queries);
    // A custom mutation of the same name (createFileNode) takes the generated one's place.
    mutations.push(
      ...generated.mutations.filter(
        (field) => !customMutations.includes(field.slice(0, field.indexOf('('))),
      ),
    );
  }
  parts.push(...rest.map((d) => print(d)));
  parts.push(
    `type Query {\n  ${queries.join('\n  ')}\n}`,
    `type Mutation {\n  ${mutations.join('\n  ')}\n}`,
  );
  const sdl = `${parts.join('\n\n')}\n`;
  buildSchema(sdl);
  return {
    sdl,
    models,
    customQueries: customQueryFields.map((f) => f.name.value),
    customMutations,
  };
}

const pascal = (name: string) => `${name[0]?.toUpperCase() ?? ''}${name.slice(1)}`;
const record = (members: readonly string[]) =>
  members.length === 0 ? 'Record<never, never>' : `{ ${members.join('; ')} }`;
const union = (names: readonly string[]) =>
  names.length === 0 ? 'never' : names.map((n) => `'${n}'`).join(' | ');

function operationMap(
  root: string,
  names: readonly string[],
  withArgs: ReadonlySet<string>,
): string {
  const rows = names.map(
    (n) =>
      `  ${n}: { args: ${withArgs.has(n) ? `${root}${pascal(n)}Args` : 'Record<string, never>'}; result: ${root}['${n}'] };`,
  );
  return `export type ${root}Operations = {\n${rows.join('\n')}\n};`;
}

/**
 * TypeScript maps from names to the generated types, appended to the
 * generated file: every stored record with its fields, inputs, filter and
 * index lists, and every custom query, mutation and subscription with its
 * arguments and result.
 */
export function operationMaps(expanded: ExpandedSchema): string {
  const schema = buildSchema(expanded.sdl);
  const rootNames = (root: 'Query' | 'Mutation' | 'Subscription') => {
    const type =
      root === 'Query'
        ? schema.getQueryType()
        : root === 'Mutation'
          ? schema.getMutationType()
          : schema.getSubscriptionType();
    const fields = Object.values(type?.getFields() ?? {});
    return {
      all: fields.map((f) => f.name),
      withArgs: new Set(fields.filter((f) => f.args.length > 0).map((f) => f.name)),
    };
  };
  const queries = rootNames('Query');
  const mutations = rootNames('Mutation');
  const subscriptions = rootNames('Subscription');
  // A write that a custom mutation of the same name replaces is not offered as a model write.
  const writeInput = (op: 'create' | 'update', m: string) =>
    expanded.customMutations.includes(`${op}${m}`) ? 'never' : `${pascal(op)}${m}Input`;
  const models = expanded.models.map((model) => {
    const m = model.name;
    const relations = model.relations.map((r) => r.field);
    const indexes = model.indexes.map(
      (i) => `${i.queryField}: { key: '${i.key}'; args: Query${pascal(i.queryField)}Args }`,
    );
    const related = model.relations.map((r) => `${r.field}: '${r.model}'`);
    return [
      `  ${m}: {`,
      `    record: ${relations.length > 0 ? `Omit<${m}, ${union(relations)}>` : m};`,
      `    fields: ${union(model.fields.map((f) => f.name))};`,
      `    create: ${writeInput('create', m)};`,
      `    update: ${writeInput('update', m)};`,
      `    filter: Model${m}FilterInput;`,
      `    indexes: ${record(indexes)};`,
      `    relations: ${record(related)};`,
      '  };',
    ].join('\n');
  });
  return [
    '',
    '/** Every stored record by name: its record type, field names, write inputs, filter, index lists and related lists. */',
    `export type Models = {\n${models.join('\n')}\n};`,
    '',
    '/** The custom queries, mutations and subscriptions the schema file declares, with their arguments and results. */',
    operationMap('Query', expanded.customQueries, queries.withArgs),
    '',
    operationMap('Mutation', expanded.customMutations, mutations.withArgs),
    '',
    operationMap('Subscription', subscriptions.all, subscriptions.withArgs),
    '',
  ].join('\n');
}
