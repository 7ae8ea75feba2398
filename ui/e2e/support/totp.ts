/** RFC 6238 time-based one-time codes (SHA-1, 30-second steps, six digits) for sign-in tests. */
import { createHmac } from 'node:crypto';

const BASE32 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';

/** Decodes an RFC 4648 base-32 key; spaces, dashes and padding are ignored, case does not matter. */
export function decodeBase32(text: string): Buffer {
  const clean = text.toUpperCase().replace(/[\s=-]/g, '');
  let bits = 0;
  let value = 0;
  const bytes: number[] = [];
  for (const char of clean) {
    const index = BASE32.indexOf(char);
    if (index < 0) throw new Error(`not a base-32 character: ${char}`);
    value = (value << 5) | index;
    bits += 5;
    if (bits >= 8) {
      bytes.push((value >>> (bits - 8)) & 0xff);
      bits -= 8;
    }
  }
  return Buffer.from(bytes);
}

/** The HOTP value (RFC 4226) of a key at a counter. */
export function hotp(key: Buffer, counter: number): string {
  const message = Buffer.alloc(8);
  message.writeBigUInt64BE(BigInt(counter));
  const digest = createHmac('sha1', key).update(message).digest();
  const offset = (digest[digest.length - 1] ?? 0) & 0x0f;
  const binary = digest.readUInt32BE(offset) & 0x7fffffff;
  return String(binary % 1_000_000).padStart(6, '0');
}

/** The TOTP code of a base-32 key at a moment (milliseconds since the epoch). */
export function totpCode(base32Key: string, atMs: number = Date.now()): string {
  return hotp(decodeBase32(base32Key), Math.floor(atMs / 1000 / 30));
}

/** Milliseconds left in the current 30-second step. */
export function msLeftInStep(atMs: number = Date.now()): number {
  return 30_000 - (atMs % 30_000);
}
