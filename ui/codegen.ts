/**
 * Record types of the interface, generated from the data service's schema:
 * `npm run codegen` writes them, `npm run codegen:check` fails when the
 * checked-in file no longer matches the schema.
 */
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { CodegenConfig } from '@graphql-codegen/cli';
import { APPSYNC_SCALARS, expandModelSchema, operationMaps } from './codegen/model-schema';

export const SCHEMA_FILE = fileURLToPath(
  new URL('../backend/schema/schema.graphql', import.meta.url),
);
export const GENERATED_FILE = 'domain/generated/schema-types.ts';

const HEADER = `/* Generated from backend/schema/schema.graphql by \`npm run codegen\`; do not edit. */\n`;

/** AppSync scalars as the interface holds them; JSON documents are written as text and read as text or parsed. */
const SCALARS: Record<
  (typeof APPSYNC_SCALARS)[number] | 'ID',
  string | { input: string; output: string }
> = {
  ID: 'string',
  AWSJSON: { input: 'string', output: 'unknown' },
  AWSDate: 'string',
  AWSTime: 'string',
  AWSDateTime: 'string',
  AWSTimestamp: 'number',
  AWSEmail: 'string',
  AWSURL: 'string',
  AWSPhone: 'string',
  AWSIPAddress: 'string',
};

/** The generator's configuration for a schema text (the checked-in schema by default). */
export function codegenConfig(
  schemaText: string = readFileSync(SCHEMA_FILE, 'utf8'),
): CodegenConfig {
  const expanded = expandModelSchema(schemaText);
  return {
    schema: expanded.sdl,
    overwrite: true,
    silent: true,
    generates: {
      [GENERATED_FILE]: {
        plugins: [
          { add: { content: HEADER } },
          'typescript',
          { add: { placement: 'append', content: operationMaps(expanded) } },
        ],
        config: {
          scalars: SCALARS,
          strictScalars: true,
          skipTypename: true,
          enumsAsTypes: true,
          useTypeImports: true,
        },
      },
    },
  };
}

export default codegenConfig();
