import { readFileSync } from 'node:fs';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

/**
 * The backend configuration document is a build-time input: `TAVRIMO_OUTPUTS` names a JSON
 * file printed by `tavrimo_backend config`. Without it the build has no backend and the
 * workspace says so, while the public surfaces still work.
 */
function readOutputs(): unknown {
  const file = process.env.TAVRIMO_OUTPUTS;
  if (!file) return null;
  return JSON.parse(readFileSync(file, 'utf8')) as unknown;
}

export default defineConfig({
  plugins: [react()],
  publicDir: 'static',
  define: {
    __TAVRIMO_OUTPUTS__: JSON.stringify(readOutputs()),
  },
  build: {
    outDir: process.env.TAVRIMO_UI_OUT ?? 'dist',
    emptyOutDir: true,
    sourcemap: false,
  },
  // The status table is shared with the backend and lives beside its schema.
  server: { port: 5173, strictPort: true, fs: { allow: ['.', '../backend/schema'] } },
});
