import { readFileSync } from 'node:fs';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { compressedCopies } from './build-compress';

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

/** Only what the public portal needs of the document: the data address and the public key. */
function publicData(outputs: unknown): { url: string; apiKey: string } | null {
  const data = (outputs as { data?: { url?: unknown; api_key?: unknown } } | null)?.data;
  return typeof data?.url === 'string' && typeof data.api_key === 'string'
    ? { url: data.url, apiKey: data.api_key }
    : null;
}

export default defineConfig({
  plugins: [react(), compressedCopies()],
  publicDir: 'static',
  define: {
    __TAVRIMO_OUTPUTS__: JSON.stringify(readOutputs()),
    __TAVRIMO_PUBLIC_DATA__: JSON.stringify(publicData(readOutputs())),
  },
  build: {
    outDir: process.env.TAVRIMO_UI_OUT ?? 'dist',
    emptyOutDir: true,
    sourcemap: false,
    // The public portal is its own page, so a requester never loads the workspace.
    rollupOptions: { input: { main: 'index.html', portal: 'portal.html' } },
  },
  // The status table is shared with the backend and lives beside its schema.
  server: { port: 5173, strictPort: true, fs: { allow: ['.', '../backend/schema'] } },
});
