/**
 * A scanner writes a multi-page scan over seconds, and the folder watcher
 * announces the file the moment it is created. A file counts as complete
 * once two reads a pause apart give the same non-empty bytes; only then is
 * it hashed, so the hash is that of the whole scan.
 */
import { base64ToBytes, sha256Hex } from '../../shared/data/upload';
import type { ReadWatchedFile } from '../../shared/host/desktop-bridge';

export interface SettledFile {
  bytes: Uint8Array;
  contentType: string | null;
  /** Lower-case hexadecimal SHA-256 of `bytes`. */
  hash: string;
}

/** Between two reads; about two minutes of rounds before a file is given up on. */
export const SETTLE_PAUSE_MS = 1500;
export const SETTLE_MAX_ROUNDS = 80;

export const STILL_WRITING =
  'The file was still being written. Wait until the scan is finished, then drop it in again.';

export const pauseFor =
  (ms: number): (() => Promise<void>) =>
  () =>
    new Promise((resolve) => setTimeout(resolve, ms));

/** Reads and hashes the file once. */
export async function readHashed(read: () => Promise<ReadWatchedFile>): Promise<SettledFile> {
  const file = await read();
  const bytes = base64ToBytes(file.base64);
  return { bytes, contentType: file.contentType, hash: await sha256Hex(bytes) };
}

/** Reads until two reads in a row agree; fails when the file never stops changing. */
export async function readWhenSettled(
  read: () => Promise<ReadWatchedFile>,
  pause: () => Promise<void>,
  maxRounds = SETTLE_MAX_ROUNDS,
): Promise<SettledFile> {
  let previous = await readHashed(read);
  for (let round = 0; round < maxRounds; round += 1) {
    await pause();
    const current = await readHashed(read);
    if (
      current.bytes.byteLength > 0 &&
      current.bytes.byteLength === previous.bytes.byteLength &&
      current.hash === previous.hash
    ) {
      return current;
    }
    previous = current;
  }
  throw new Error(STILL_WRITING);
}
