import { existsSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const uiRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const repoRoot = resolve(uiRoot, '..');

/** The backend binary: $TAVRIMO_BACKEND_BIN, else the test build, else the run build. */
export function backendBinary(): string {
  const candidates = [
    process.env.TAVRIMO_BACKEND_BIN,
    resolve(repoRoot, 'build-test/backend/tavrimo_backend'),
    resolve(repoRoot, 'build/backend/tavrimo_backend'),
  ].filter((c): c is string => typeof c === 'string' && c.length > 0);
  const found = candidates.find((c) => existsSync(c));
  if (!found) throw new Error(`tavrimo_backend not built (looked in ${candidates.join(', ')})`);
  return found;
}

export const chromiumPath = process.env.TAVRIMO_CHROMIUM ?? '/usr/bin/chromium';
