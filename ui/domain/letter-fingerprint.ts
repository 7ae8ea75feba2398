/**
 * The fingerprint a campaign answer is recorded with on every member: 32-bit
 * FNV-1a over the UTF-16 code units of the letter body, as eight lower-case
 * hexadecimal digits. The server computes the same over the body it is sent
 * and refuses a body that does not match.
 */
const FNV_OFFSET = 2166136261;
const FNV_PRIME = 16777619;

export function letterFingerprint(body: string): string {
  let hash = FNV_OFFSET;
  for (let i = 0; i < body.length; i += 1) {
    hash ^= body.charCodeAt(i);
    hash = Math.imul(hash, FNV_PRIME) >>> 0;
  }
  return hash.toString(16).padStart(8, '0');
}
