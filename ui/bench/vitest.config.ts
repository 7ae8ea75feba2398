import { defineConfig } from 'vitest/config';

/** Benchmarks that drive a real backend and browser; run one file at a time through npm scripts. */
export default defineConfig({
  test: {
    include: ['bench/**/*.bench-run.ts'],
    testTimeout: 900_000,
    hookTimeout: 900_000,
    fileParallelism: false,
    environment: 'node',
  },
});
