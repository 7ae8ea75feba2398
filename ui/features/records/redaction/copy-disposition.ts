/**
 * The disposition recorded with a blacked-out copy: what the editor did
 * (method, painted pixels, boxes with their legal reasons) and, for PDFs
 * and pictures, the manifest of the hidden information that was removed.
 */
import { buildManifest, type Decisions } from '../metadata/metadata-surface';
import type { MetadataSurface } from '../metadata/metadata-types';
import type { OfficeKind } from '../metadata/office-text';

export interface RedactionEntry {
  pageIndex: number;
  x: number;
  y: number;
  width: number;
  height: number;
  exemptionId: string | null;
  citation: string | null;
}

export interface DispositionInput {
  kind: 'pdf' | 'image' | 'email' | 'office';
  surface: MetadataSurface | null;
  decisions: Decisions;
  officeKind?: OfficeKind;
  redactedPages?: number;
  redactedPixels: number;
  redactions: readonly RedactionEntry[];
}

export function buildDisposition(input: DispositionInput): Record<string, unknown> {
  const { kind, redactedPixels, redactions } = input;
  if (kind === 'email') {
    return {
      v: 1,
      method: 'email-body-rebuild-png',
      textLayerRemoved: true,
      bodySourceType: 'text/plain',
      redactedPixels,
      redactions,
    };
  }
  if (kind === 'office') {
    return {
      v: 1,
      method: 'office-body-rebuild-png',
      officeKind: input.officeKind ?? 'unknown',
      textLayerRemoved: true,
      contentRemovalVerifiedByProduct: true,
      redactedPixels,
      redactions,
    };
  }
  const manifest = input.surface
    ? buildManifest(input.surface, input.decisions, kind)
    : { v: 2, kind, hadGps: false, hadHidden: false, decisions: [] };
  if (kind === 'pdf') {
    return {
      ...manifest,
      method: 'pdf-rebuild-image',
      redactedPages: input.redactedPages ?? 0,
      redactedPixels,
      redactions,
    };
  }
  return { ...manifest, method: 'image-rebuild-png', redactedPixels, redactions };
}
