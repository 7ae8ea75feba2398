import { defineConfig } from 'vitest/config';

export default defineConfig({
  define: { __TAVRIMO_OUTPUTS__: 'null', __TAVRIMO_PUBLIC_DATA__: 'null' },
  test: {
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**', 'conformance/**'],
    environment: 'node',
    setupFiles: ['./test-setup.ts'],
    // Upper bounds only: on a loaded machine a jsdom render of a long table takes seconds.
    testTimeout: 30_000,
  },
});
