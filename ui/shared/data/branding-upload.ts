/** Uploading a branding image (letterhead logo, portal logo) by presigned address. */
import { throwOnErrors } from './errors';
import { mutation, parseJsonResult, type Answer, type MutationArgs } from './client';
import { xhrPut } from './upload';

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
  // The same signed-address PUT as every other upload; a refusal throws with its status.
  put: async (url, body, contentType) => {
    await xhrPut(url, body, { contentType });
    return new Response(null, { status: 200 });
  },
});

export async function uploadBrandingImage(
  kind: string,
  file: Blob,
  ops: BrandingUploadOps = defaultBrandingOps(),
): Promise<BrandingReference> {
  const answer = await ops.getBrandingUploadUrl({ kind, contentType: file.type, size: file.size });
  throwOnErrors(answer.errors, 'upload URL failed');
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
