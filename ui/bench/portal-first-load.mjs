/* global process, console */
// First-load JavaScript of the public portal page: the scripts portal.html loads before it
// can show anything (its entry and the chunks it preloads), gzip-compressed as a browser gets
// them. Lazily loaded chunks (the bot-check widget) are not counted.
//   node bench/portal-first-load.mjs [dist folder]   (default: $TAVRIMO_UI_DIST, else dist)
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const dist = process.argv[2] ?? process.env.TAVRIMO_UI_DIST ?? 'dist';
const html = readFileSync(join(dist, 'portal.html'), 'utf8');
const scripts = [
  ...html.matchAll(/<script[^>]*\bsrc="([^"]+\.js)"/g),
  ...html.matchAll(/<link[^>]*rel="modulepreload"[^>]*href="([^"]+\.js)"/g),
].map((m) => m[1]);
if (scripts.length === 0) {
  console.error('portal.html loads no script');
  process.exit(1);
}
let bytes = 0;
for (const src of new Set(scripts)) {
  const size = gzipSync(readFileSync(join(dist, src.replace(/^\//, ''))), { level: 9 }).length;
  console.log(`  ${src}  ${(size / 1024).toFixed(1)} KB gzip`);
  bytes += size;
}
console.log(`BENCH portal.first-load-js ${(bytes / 1024).toFixed(1)} KB <150`);
