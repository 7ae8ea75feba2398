/**
 * Reads only the wanted entries of a ZIP container (Office Open XML files)
 * with fflate, decoded as UTF-8 text. Entries outside the wanted set are
 * never decompressed; an archive or entry that cannot be read yields
 * nothing instead of an error.
 */
import { unzipSync, type UnzipFileInfo } from 'fflate';

export function startsWithZipSignature(bytes: Uint8Array): boolean {
  return bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] === 0x03 && bytes[3] === 0x04;
}

const decoder = new TextDecoder('utf-8', { fatal: false });

/** Entry name → text, for the entries `wanted` accepts. */
export function readZipTexts(
  bytes: Uint8Array,
  wanted: (name: string) => boolean,
): Map<string, string> {
  const out = new Map<string, string>();
  if (!startsWithZipSignature(bytes)) return out;
  let names: string[] = [];
  try {
    // First pass lists names without inflating anything.
    unzipSync(bytes, {
      filter: (file: UnzipFileInfo) => {
        if (wanted(file.name)) names.push(file.name);
        return false;
      },
    });
  } catch {
    return out;
  }
  names = [...new Set(names)];
  for (const name of names) {
    try {
      const entries = unzipSync(bytes, { filter: (file: UnzipFileInfo) => file.name === name });
      const data = entries[name];
      if (data) out.set(name, decoder.decode(data));
    } catch {
      // An entry that fails to read is skipped.
    }
  }
  return out;
}
