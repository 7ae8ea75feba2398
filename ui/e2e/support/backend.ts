import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { backendBinary, uiRoot } from './paths';

/** The password the end-to-end runs give every demo member. */
export const E2E_DEMO_PASSWORD = 'E2e-Tavrimo-2026';

export interface RunningBackend {
  baseUrl: string;
  dataDir: string;
  /** Everything `seed-demo` printed (sign-in names and roles), empty when not seeded. */
  seedOutput: string;
  stop(): Promise<void>;
}

function run(bin: string, args: string[]): { ok: boolean; stdout: string; stderr: string } {
  const result = spawnSync(bin, args, { encoding: 'utf8', timeout: 120_000 });
  return { ok: result.status === 0, stdout: result.stdout ?? '', stderr: result.stderr ?? '' };
}

/** Whether the backend binary offers a sub-command (older builds may not). */
export function backendHasCommand(name: string): boolean {
  const help = run(backendBinary(), ['--help']);
  return `${help.stdout}\n${help.stderr}`.includes(`  ${name}`);
}

async function waitForHealth(baseUrl: string, child: ChildProcess): Promise<void> {
  // An upper bound only, generous for a sanitized build on a busy machine.
  const deadline = Date.now() + 100_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`backend exited with ${child.exitCode}`);
    try {
      const response = await fetch(`${baseUrl}/health`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`backend at ${baseUrl} did not become healthy`);
}

/** The port the server announces once it listens ("… listening on http://host:port"). */
function announcedPort(child: ChildProcess): Promise<number> {
  return new Promise((resolvePort, reject) => {
    let out = '';
    const onData = (d: Buffer) => {
      out += d.toString();
      const match = /listening on http:\/\/[^\s:]+:(\d+)/.exec(out);
      if (match) {
        child.stdout?.off('data', onData);
        resolvePort(Number(match[1]));
      }
    };
    child.stdout?.on('data', onData);
    child.once('exit', (code) => reject(new Error(`backend exited with ${code} before listening`)));
  });
}

export interface ServedBackend {
  baseUrl: string;
  /** Stops the server and removes its data directory. */
  stop(): Promise<void>;
}

/**
 * Runs `serve` on `dataDir` at a loopback port the system picks, serving `uiDir` ('' for none;
 * its files are read per request, so it may be filled later), and waits until it answers
 * /health; its output is kept for the error when it does not.
 */
export async function serveBackend(dataDir: string, uiDir: string): Promise<ServedBackend> {
  const child = spawn(
    backendBinary(),
    ['serve', '--data', dataDir, '--listen', '127.0.0.1:0', '--ui', uiDir],
    {
      stdio: ['ignore', 'pipe', 'pipe'],
    },
  );
  let log = '';
  child.stdout?.on('data', (d: Buffer) => (log += d.toString()));
  child.stderr?.on('data', (d: Buffer) => (log += d.toString()));
  let baseUrl = '';
  try {
    baseUrl = `http://127.0.0.1:${await announcedPort(child)}`;
    await waitForHealth(baseUrl, child);
  } catch (error) {
    child.kill('SIGKILL');
    throw new Error(`${String(error)}\n${log}`);
  }
  return {
    baseUrl,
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

/**
 * Builds the interface for a backend address into `outDir`; with `withConfig` false the build
 * carries no backend configuration.
 */
export function buildInterface(outDir: string, outputsFile: string | null): void {
  // The test runner sets NODE_ENV to "test", which would bundle React's development build: the
  // pages under test must be the ones users get.
  const env: NodeJS.ProcessEnv = { ...process.env, NODE_ENV: 'production', TAVRIMO_UI_OUT: outDir };
  if (outputsFile) env.TAVRIMO_OUTPUTS = outputsFile;
  else delete env.TAVRIMO_OUTPUTS;
  const result = spawnSync('npx', ['vite', 'build', '--logLevel', 'warn'], {
    cwd: uiRoot,
    env,
    encoding: 'utf8',
    timeout: 300_000,
  });
  if (result.status !== 0) throw new Error(`interface build failed:\n${result.stderr}`);
}

/**
 * Starts a freshly seeded backend on a free port serving an interface built for it.
 * `uiDir` given → serve that build as is; otherwise build one configured for this backend.
 */
export async function startBackend(
  options: { seed?: boolean; uiDir?: string } = {},
): Promise<RunningBackend> {
  const bin = backendBinary();
  const dataDir = mkdtempSync(join(tmpdir(), 'tavrimo-e2e-'));

  let seedOutput = '';
  if (options.seed !== false && backendHasCommand('seed-demo')) {
    const seeded = run(bin, ['seed-demo', '--data', dataDir, '--password', E2E_DEMO_PASSWORD]);
    if (!seeded.ok) throw new Error(`seed-demo failed: ${seeded.stderr}`);
    seedOutput = seeded.stdout;
  }

  // The server picks its own port first; the interface is then built for that address into
  // the folder it already serves.
  const uiDir = options.uiDir ?? join(dataDir, 'ui');
  const served = await serveBackend(dataDir, uiDir);
  const { baseUrl } = served;
  try {
    if (!options.uiDir) {
      let outputsFile: string | null = null;
      if (backendHasCommand('config')) {
        const config = run(bin, ['config', '--data', dataDir, '--url', baseUrl]);
        if (!config.ok) throw new Error(`config failed: ${config.stderr}`);
        outputsFile = join(dataDir, 'amplify_outputs.json');
        writeFileSync(outputsFile, config.stdout);
      }
      buildInterface(uiDir, outputsFile);
    }
  } catch (error) {
    await served.stop();
    throw error;
  }

  return {
    baseUrl,
    dataDir,
    seedOutput,
    stop: served.stop,
  };
}
