import type { TestProject } from 'vitest/node';
import { startBackend, type RunningBackend } from './backend';

declare module 'vitest' {
  export interface ProvidedContext {
    baseUrl: string;
    dataDir: string;
    seedOutput: string;
  }
}

let backend: RunningBackend | undefined;

/**
 * One freshly seeded backend serves every end-to-end spec of a run. While working on a spec,
 * TAVRIMO_E2E_BASE_URL (with TAVRIMO_E2E_DATA_DIR) points the run at a backend already serving
 * a seeded data directory and an interface built for it, which skips the start-up and build.
 */
export async function setup(project: TestProject): Promise<void> {
  const reuse = process.env.TAVRIMO_E2E_BASE_URL;
  if (reuse) {
    project.provide('baseUrl', reuse);
    project.provide('dataDir', process.env.TAVRIMO_E2E_DATA_DIR ?? '');
    project.provide('seedOutput', '');
    return;
  }
  backend = await startBackend();
  project.provide('baseUrl', backend.baseUrl);
  project.provide('dataDir', backend.dataDir);
  project.provide('seedOutput', backend.seedOutput);
}

export async function teardown(): Promise<void> {
  await backend?.stop();
}
