import { defineConfig } from 'vitest/config';

// `make bench` only: the data client against the built backend (prints numbers, asserts none).
export default defineConfig({
  test: {
    include: ['conformance/data-client.bench-run.ts', 'conformance/campaign-answer.bench-run.ts'],
    environment: 'node',
    testTimeout: 600_000,
    hookTimeout: 300_000,
  },
});
