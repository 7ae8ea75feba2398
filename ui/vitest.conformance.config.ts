import { defineConfig } from 'vitest/config';

// Conformance of the backend with the real data client: starts the built backend binary.
export default defineConfig({
  test: {
    include: ['conformance/**/*.test.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
