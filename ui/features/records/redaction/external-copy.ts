/**
 * Rules of the external black-out path: a reviewer blacks the file out in
 * another program and uploads the result with a signed statement. The
 * server still verifies the upload like any other copy.
 */
import type { RedactedCopy } from './redaction-backend';

export const ATTESTATION_STATEMENT =
  'I redacted this file in an external tool and performed true content removal on the released version. This product did not perform or verify the removal; I am accountable for it.';

const VIDEO_EXTENSIONS = [
  '.mp4',
  '.m4v',
  '.mov',
  '.qt',
  '.avi',
  '.wmv',
  '.flv',
  '.mkv',
  '.webm',
  '.mpeg',
  '.mpg',
  '.m2ts',
  '.mts',
  '.ts',
  '.3gp',
  '.3g2',
  '.ogv',
  '.vob',
  '.mxf',
];

export function isVideo(name: string, contentType = ''): boolean {
  const lower = name.toLowerCase();
  return (
    contentType.toLowerCase().startsWith('video/') ||
    VIDEO_EXTENSIONS.some((e) => lower.endsWith(e))
  );
}

export interface ExternalChoice {
  name: string;
  type: string;
  bytes: Uint8Array;
  contentHash: string;
}

export interface ExternalSave {
  originalId: string;
  originalName: string;
  choice: ExternalChoice | null;
  confirmed: boolean;
  tool: string;
  sourceContentHash: string | null;
}

/** The copy to upload, or the reason it cannot be saved. */
export function externalCopy(input: ExternalSave): RedactedCopy {
  const { choice } = input;
  if (choice && isVideo(choice.name, choice.type)) {
    throw new Error(
      'video redaction is not supported — video is review / release / withhold only; this file cannot be uploaded as a redacted artifact',
    );
  }
  if (!choice || choice.bytes.length === 0) throw new Error('the chosen redacted file is empty');
  if (!input.confirmed) {
    throw new Error(
      'cannot save: the external-redaction attestation has not been confirmed — there is no automatic removal guarantee for an externally-redacted file, so the reviewer must attest to it',
    );
  }
  if (!/^[0-9a-f]{64}$/.test(choice.contentHash))
    throw new Error('cannot save: the redacted artifact has no content hash');
  const tool = input.tool.trim();
  const dot = input.originalName.lastIndexOf('.');
  const base = dot > 0 ? input.originalName.slice(0, dot) : input.originalName;
  const chosenDot = choice.name.lastIndexOf('.');
  const extension = chosenDot > 0 ? choice.name.slice(chosenDot) : '';
  return {
    originalId: input.originalId,
    bytes: choice.bytes,
    name: `${base} (redacted)${extension}`,
    contentType: choice.type || 'application/octet-stream',
    disposition: {
      v: 1,
      method: 'external-tool',
      contentRemovalVerifiedByProduct: false,
      attestation: { statement: ATTESTATION_STATEMENT, ...(tool ? { tool } : {}) },
      ...(input.sourceContentHash ? { sourceContentHash: input.sourceContentHash } : {}),
      redactedContentHash: choice.contentHash,
    },
  };
}
