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

/** One freshly seeded backend serves every end-to-end spec of a run. */
export async function setup(project: TestProject): Promise<void> {
  backend = await startBackend();
  project.provide('baseUrl', backend.baseUrl);
  project.provide('dataDir', backend.dataDir);
  project.provide('seedOutput', backend.seedOutput);
}

export async function teardown(): Promise<void> {
  await backend?.stop();
}
