/** Uploading a branding image (letterhead logo, portal logo) by presigned address. */
import { firstErrorMessage } from './errors';
import { mutation, parseJsonResult, type Answer, type MutationArgs } from './client';

export interface BrandingReference {
  publicUrl: string;
  key: string;
  contentType: string;
  size: number;
}

export interface BrandingUploadOps {
  getBrandingUploadUrl(args: MutationArgs<'getBrandingUploadUrl'>): Promise<Answer<unknown>>;
  put(url: string, body: Blob, contentType: string): Promise<Response>;
}

export const defaultBrandingOps = (): BrandingUploadOps => ({
  getBrandingUploadUrl: (args) => mutation('getBrandingUploadUrl')(args),
  put: (url, body, contentType) =>
    fetch(url, { method: 'PUT', body, headers: { 'Content-Type': contentType } }),
});

export async function uploadBrandingImage(
  kind: string,
  file: Blob,
  ops: BrandingUploadOps = defaultBrandingOps(),
): Promise<BrandingReference> {
  const answer = await ops.getBrandingUploadUrl({ kind, contentType: file.type, size: file.size });
  const failure = firstErrorMessage(answer.errors, 'upload URL failed');
  if (failure !== null) throw new Error(failure);
  const doc = parseJsonResult(answer.data);
  const url = typeof doc.url === 'string' ? doc.url : '';
  const publicUrl = typeof doc.publicUrl === 'string' ? doc.publicUrl : '';
  if (!url || !publicUrl) throw new Error('no upload URL issued');
  const contentType =
    typeof doc.contentType === 'string' && doc.contentType ? doc.contentType : file.type;
  const response = await ops.put(url, file, contentType);
  if (!response.ok) throw new Error(`upload failed: HTTP ${response.status}`);
  return {
    publicUrl,
    key: typeof doc.key === 'string' ? doc.key : '',
    contentType,
    size: typeof doc.size === 'number' ? doc.size : file.size,
  };
}
