/**
 * The layer rule as the lint command runs it: the project's own ESLint
 * configuration, linting one import placed in a file of a given folder.
 */
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ESLint } from 'eslint';
import { describe, expect, it } from 'vitest';

const uiRoot = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const eslint = new ESLint({ cwd: uiRoot });

async function layerMessages(file: string, specifier: string): Promise<string[]> {
  const code = `import { thing } from '${specifier}';\nexport const used = thing;\n`;
  const [result] = await eslint.lintText(code, { filePath: path.join(uiRoot, file) });
  return (result?.messages ?? [])
    .filter((m) => m.ruleId === 'layers/import-layers')
    .map((m) => m.message);
}

describe('import layers', () => {
  it.each([
    ['features/desk/intake/x.ts', '../../records/triage-data'],
    ['features/admin/x.tsx', '../desk/dashboard/desk-items'],
    ['features/records/redaction/x.ts', '../../../app/app'],
    ['shared/ui/x.tsx', '../../features/desk/import/import.css'],
    ['shared/host/x.ts', '../../app/desktop-controller/glance-sources'],
    ['domain/x.ts', '../shared/data/client'],
    ['domain/review/x.ts', '../../features/public/portal-api'],
  ])('refuses %s importing %s', async (file, specifier) => {
    expect(await layerMessages(file, specifier)).toHaveLength(1);
  });

  it.each([
    ['app/routes/x.tsx', '../../features/desk/intake/intake-screen'],
    ['features/desk/intake/x.ts', '../request/request-writes'],
    ['features/records/x.ts', '../../shared/ui/banner'],
    ['features/public/x.ts', '../../domain/portal-branding'],
    ['shared/data/x.ts', '../../domain/clock-record'],
    ['domain/x.ts', './review/review-queue'],
    ['e2e/x.e2e.ts', '../features/desk/intake/intake-screen'],
  ])('allows %s importing %s', async (file, specifier) => {
    expect(await layerMessages(file, specifier)).toEqual([]);
  });

  it('names the way out when a feature reaches into another', async () => {
    const [message] = await layerMessages(
      'features/appeals/x.ts',
      '../desk/request/request-writes',
    );
    expect(message).toContain('move what both need into shared/ or domain/');
  });
});
