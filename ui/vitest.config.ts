import { defineConfig } from 'vitest/config';

export default defineConfig({
  define: { __TAVRIMO_OUTPUTS__: 'null' },
  test: {
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ["node_modules/**", "dist/**", "e2e/**", "conformance/**"],
    environment: 'node',
  },
});
