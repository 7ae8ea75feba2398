// Starts a throw-away tavrimo_backend for the user-pool conformance test: a fresh data
// directory, one agency, and the members the test needs, created through the backend's own
// command line (the shared harness seeds a demo agency instead, which these cases do not fit).
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { backendBinary } from '../e2e/support/paths';

export interface AuthBackend {
  baseUrl: string;
  dataDir: string;
  tenantId: string;
  outputs: Record<string, unknown>;
  /** Runs `tavrimo_backend <words> --data DIR <flags>` and answers its standard output. */
  cli(words: string[], flags: string[]): string;
  /** Adds a member; answers the user id and membership id the CLI printed. */
  addUser(
    email: string,
    roles: string[],
    password?: string,
  ): { userId: string; membershipId: string };
  /** Text of every .eml file in the outbox, oldest first. */
  outbox(): string[];
  stop(): Promise<void>;
}

export async function startAuthBackend(): Promise<AuthBackend> {
  const binary = backendBinary();
  const dataDir = mkdtempSync(join(tmpdir(), 'tavrimo-auth-conf-'));
  const cli = (words: string[], flags: string[]): string =>
    execFileSync(binary, [...words, '--data', dataDir, ...flags], { encoding: 'utf8' });
  const tenantId = cli(
    ['tenant', 'add'],
    ['--name', 'Town of Conformance', '--slug', 'conformance'],
  ).trim();

  const server: ChildProcess = spawn(
    binary,
    ['serve', '--data', dataDir, '--listen', '127.0.0.1:0'],
    {
      stdio: ['ignore', 'pipe', 'pipe'],
    },
  );
  const baseUrl = await new Promise<string>((done, fail) => {
    let seen = '';
    // An upper bound only: a sanitized build on a busy machine may take long to start.
    const timer = setTimeout(() => fail(new Error(`backend did not start: ${seen}`)), 100_000);
    server.stdout?.on('data', (chunk: Buffer) => {
      seen += chunk.toString();
      const match = /listening on (http:\/\/\S+)/.exec(seen);
      if (match?.[1]) {
        clearTimeout(timer);
        done(match[1]);
      }
    });
    server.stderr?.on('data', (chunk: Buffer) => {
      seen += chunk.toString();
    });
    server.on('exit', (code) => fail(new Error(`backend exited with ${String(code)}: ${seen}`)));
  });
  const outputs = JSON.parse(cli(['config'], ['--url', baseUrl])) as Record<string, unknown>;

  return {
    baseUrl,
    dataDir,
    tenantId,
    outputs,
    cli,
    addUser(email, roles, password) {
      const flags = ['--tenant', tenantId, '--email', email, '--roles', roles.join(',')];
      if (password) flags.push('--password', password);
      const printed = cli(['user', 'add'], flags);
      const match = /user (\S+) \(membership (\S+)\)/.exec(printed);
      if (!match?.[1] || !match[2]) throw new Error(`unexpected user add output: ${printed}`);
      return { userId: match[1], membershipId: match[2] };
    },
    outbox() {
      const dir = join(dataDir, 'outbox');
      if (!existsSync(dir)) return [];
      return readdirSync(dir)
        .filter((name) => name.endsWith('.eml'))
        .sort()
        .map((name) => readFileSync(join(dir, name), 'utf8'));
    },
    async stop() {
      if (server.exitCode === null) {
        const exited = new Promise((done) => server.once('exit', done));
        server.kill('SIGTERM');
        await exited;
      }
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
