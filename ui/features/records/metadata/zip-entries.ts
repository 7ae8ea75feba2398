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

/** The longest stretch searched back for the directory's end record: a comment's longest. */
const END_RECORD_SEARCH = 65_536;

/**
 * Whether the end-of-central-directory record lies where a real archive puts
 * it: from 22 bytes before the end, back over at most 65,536 further bytes.
 * One further back is not an archive this reader opens.
 */
export function hasEndRecordInReach(bytes: Uint8Array): boolean {
  const last = bytes.length - 22;
  for (let at = last; at >= 0 && last - at <= END_RECORD_SEARCH; at -= 1) {
    if (bytes[at] === 0x50 && bytes[at + 1] === 0x4b && bytes[at + 2] === 5 && bytes[at + 3] === 6)
      return true;
  }
  return false;
}

/** Entry name → text, for the entries `wanted` accepts. */
export function readZipTexts(
  bytes: Uint8Array,
  wanted: (name: string) => boolean,
): Map<string, string> {
  const out = new Map<string, string>();
  if (!startsWithZipSignature(bytes) || !hasEndRecordInReach(bytes)) return out;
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
