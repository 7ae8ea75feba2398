/**
 * One entry to the hidden-information readers: picks the reader by kind
 * (or detects it from the content type and first bytes), and turns the
 * reviewer's decisions into the manifest recorded with a blacked-out copy.
 */
import { readEmailMetadata } from './email-metadata';
import { readImageMetadata } from './image-metadata';
import { emptySurface, type MetadataSurface, type Risk, type SurfaceKind } from './metadata-types';
import { readOfficeMetadata } from './office-metadata';
import { readPdfMetadata } from './pdf-metadata';

export type Decision = 'strip' | 'keep';
export type Decisions = Record<string, Decision>;

const EMAIL_HEADER = /^(from|to|subject|date|received|message-id) *:/im;

function startsWithAscii(bytes: Uint8Array, text: string): boolean {
  if (bytes.length < text.length) return false;
  for (let i = 0; i < text.length; i += 1) if (bytes[i] !== text.charCodeAt(i)) return false;
  return true;
}

export function detectKind(bytes: Uint8Array, contentType: string): SurfaceKind {
  const type = contentType.toLowerCase();
  if (
    type.startsWith('image/') ||
    (bytes[0] === 0xff && bytes[1] === 0xd8) ||
    (bytes[0] === 0x89 && startsWithAscii(bytes.subarray(1), 'PNG')) ||
    ['II', 'MM', 'GIF', 'BM', 'RIFF'].some((s) => startsWithAscii(bytes, s))
  )
    return 'image';
  if (type.includes('pdf') || startsWithAscii(bytes, '%PDF')) return 'pdf';
  if (type.includes('officedocument') || type.includes('msword') || startsWithAscii(bytes, 'PK'))
    return 'office';
  if (type.includes('message/rfc822')) return 'email';
  const head = new TextDecoder('utf-8', { fatal: false }).decode(bytes.subarray(0, 8192));
  const block = head.replace(/\r\n?/g, '\n').split(/\n[ \t]*\n/)[0] ?? '';
  if (EMAIL_HEADER.test(block)) return 'email';
  return 'unknown';
}

export async function readMetadataSurface(
  bytes: Uint8Array,
  kind: SurfaceKind | 'auto',
  contentType = '',
): Promise<MetadataSurface> {
  const chosen = kind === 'auto' ? detectKind(bytes, contentType) : kind;
  try {
    switch (chosen) {
      case 'image':
        return await readImageMetadata(bytes);
      case 'pdf':
        return readPdfMetadata(bytes);
      case 'office':
        return readOfficeMetadata(bytes);
      case 'email':
        return readEmailMetadata(bytes);
      default:
        return emptySurface('unknown');
    }
  } catch {
    return emptySurface(chosen);
  }
}

export function defaultDecisions(surface: MetadataSurface): Decisions {
  return Object.fromEntries(surface.fields.map((f) => [f.id, 'strip' as const]));
}

const METHOD: Record<SurfaceKind, string | undefined> = {
  image: 'image-rebuild-png',
  pdf: 'pdf-rebuild-image',
  office: 'office-field-strip',
  email: 'email-header-strip',
  unknown: undefined,
};

export interface ManifestDecision {
  id: string;
  group: string;
  label: string;
  value?: string;
  risk: Risk;
  action: Decision;
  forced?: true;
}

export interface MetadataManifest {
  v: 2;
  kind: SurfaceKind;
  method?: string;
  hadGps: boolean;
  hadHidden: boolean;
  decisions: ManifestDecision[];
}

/** What was found and what was done with each item; a forced item is always stripped. */
export function buildManifest(
  surface: MetadataSurface,
  decisions: Decisions,
  kind: SurfaceKind,
): MetadataManifest {
  const method = METHOD[kind];
  return {
    v: 2,
    kind,
    ...(method ? { method } : {}),
    hadGps: surface.hasGps,
    hadHidden: surface.hasHidden,
    decisions: surface.fields.map((f) => ({
      id: f.id,
      group: f.group,
      label: f.label,
      ...(f.value !== undefined ? { value: f.value } : {}),
      risk: f.risk,
      action: f.forcedStrip ? 'strip' : (decisions[f.id] ?? 'strip'),
      ...(f.forcedStrip ? { forced: true as const } : {}),
    })),
  };
}
