// Starts the built backend on a free loopback port with a fresh, seeded data directory and
// answers its configuration document. Used by the conformance tests only.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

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

export function backendBinary(): string {
  return process.env.TAVRIMO_BACKEND_BIN ?? '/work/main/build/backend/tavrimo_backend';
}

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

function run(args: string[]): string {
  const result = spawnSync(backendBinary(), args, { encoding: 'utf8', timeout: 120_000 });
  if (result.status !== 0) throw new Error(`tavrimo_backend ${args[0]} failed: ${result.stderr}`);
  return result.stdout;
}

async function waitForHealth(baseUrl: string, child: ChildProcess, log: () => string): Promise<void> {
  const deadline = Date.now() + 30_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`backend exited with ${child.exitCode}\n${log()}`);
    try {
      if ((await fetch(`${baseUrl}/health`)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`backend at ${baseUrl} did not become healthy\n${log()}`);
}

export async function startSeededBackend(): Promise<SeededBackend> {
  const dataDir = mkdtempSync(join(tmpdir(), 'tavrimo-conformance-'));
  const password = `Conf-${randomBytes(6).toString('hex')}9`;
  run(['seed-demo', '--data', dataDir, '--password', password]);
  const port = await freePort();
  const baseUrl = `http://127.0.0.1:${port}`;
  const outputs = JSON.parse(run(['config', '--data', dataDir, '--url', baseUrl])) as ConfigDocument;
  const child = spawn(backendBinary(), ['serve', '--data', dataDir, '--listen', `127.0.0.1:${port}`, '--ui', ''], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let log = '';
  child.stdout?.on('data', (d: Buffer) => (log += d.toString()));
  child.stderr?.on('data', (d: Buffer) => (log += d.toString()));
  await waitForHealth(baseUrl, child, () => log);
  return {
    baseUrl,
    outputs,
    password,
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((r) => child.once('exit', r));
        child.kill('SIGTERM');
        await Promise.race([exited, new Promise((r) => setTimeout(r, 5000))]);
        if (child.exitCode === null) child.kill('SIGKILL');
      }
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
