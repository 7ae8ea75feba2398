import { readFileSync } from 'node:fs';
import { generate } from '@graphql-codegen/cli';
import { describe, expect, it } from 'vitest';
import { codegenConfig, GENERATED_FILE, SCHEMA_FILE } from '../codegen';

const schemaText = readFileSync(SCHEMA_FILE, 'utf8');
const checkedIn = readFileSync(GENERATED_FILE, 'utf8');

async function generatedFrom(schema: string): Promise<string> {
  const [output] = await generate(codegenConfig(schema), false);
  if (!output) throw new Error('the generator wrote nothing');
  return output.content;
}

describe('the generated record types', () => {
  it('match the schema file (run `npm run codegen` after changing it)', async () => {
    expect(await generatedFrom(schemaText)).toBe(checkedIn);
  });

  it.each([
    [
      'a field made required',
      (s: string) => s.replace(/^ {2}amountCents: Int$/m, '  amountCents: Int!'),
      "amountCents: Scalars['Int']['output'];",
    ],
    [
      'a new record',
      (s: string) => `${s}\ntype Stamp @model {\n  id: ID!\n  inkColor: String\n}\n`,
      "inkColor?: Maybe<Scalars['String']['output']>;",
    ],
    [
      'a new mutation argument',
      (s: string) =>
        s.replace('revokeDevice(deviceId: ID!)', 'revokeDevice(deviceId: ID!, reason: String)'),
      'reason?: InputMaybe',
    ],
  ])('no longer match after %s', async (_what, change, appears) => {
    const changed = change(schemaText);
    expect(changed).not.toBe(schemaText);
    const regenerated = await generatedFrom(changed);
    expect(regenerated).not.toBe(checkedIn);
    expect(regenerated).toContain(appears);
    expect(checkedIn).not.toContain(appears);
  });
});
