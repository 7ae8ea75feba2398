// Starts the built backend on a free loopback port with a fresh, seeded data directory and
// answers its configuration document. Used by the conformance tests only; the process itself is
// run by the end-to-end support code.
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serveBackend } from '../e2e/support/backend';
import { backendBinary } from '../e2e/support/paths';

export { backendBinary };

export interface ConfigDocument {
  version: string;
  data: { url: string; api_key: string; model_introspection: unknown };
  auth: { user_pool_id: string; user_pool_client_id: string };
  custom: { userPoolEndpoint: string };
}

export interface SeededBackend {
  baseUrl: string;
  outputs: ConfigDocument;
  /** Password of every seeded member. */
  password: string;
  stop(): Promise<void>;
}

function run(args: string[]): string {
  const result = spawnSync(backendBinary(), args, { encoding: 'utf8', timeout: 120_000 });
  if (result.status !== 0) throw new Error(`tavrimo_backend ${args[0]} failed: ${result.stderr}`);
  return result.stdout;
}

export async function startSeededBackend(): Promise<SeededBackend> {
  const dataDir = mkdtempSync(join(tmpdir(), 'tavrimo-conformance-'));
  const password = `Conf-${randomBytes(6).toString('hex')}9`;
  run(['seed-demo', '--data', dataDir, '--password', password]);
  // The server picks its own port; the configuration document is printed for that address.
  const served = await serveBackend(dataDir, '');
  let outputs: ConfigDocument;
  try {
    outputs = JSON.parse(
      run(['config', '--data', dataDir, '--url', served.baseUrl]),
    ) as ConfigDocument;
  } catch (error) {
    await served.stop();
    throw error;
  }
  return { baseUrl: served.baseUrl, outputs, password, stop: served.stop };
}
