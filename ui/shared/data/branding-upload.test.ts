import { describe, expect, it } from 'vitest';
import { uploadBrandingImage, type BrandingUploadOps } from './branding-upload';

const png = new Blob([new Uint8Array([1, 2])], { type: 'image/png' });

function ops(data: unknown, status = 200): BrandingUploadOps & { puts: string[] } {
  const puts: string[] = [];
  return {
    puts,
    getBrandingUploadUrl: async () => ({ data }),
    put: async (url, _b, type) => {
      puts.push(`${url} ${type}`);
      return new Response(null, { status });
    },
  };
}

describe('uploadBrandingImage', () => {
  it('puts the bytes and returns the stored reference', async () => {
    const o = ops(
      JSON.stringify({
        url: 'http://s/put',
        publicUrl: 'http://s/pub',
        key: 'k',
        contentType: 'image/png',
        size: 2,
      }),
    );
    await expect(uploadBrandingImage('letterhead-logo', png, o)).resolves.toEqual({
      publicUrl: 'http://s/pub',
      key: 'k',
      contentType: 'image/png',
      size: 2,
    });
    expect(o.puts).toEqual(['http://s/put image/png']);
  });

  it('needs both addresses and a 2xx answer', async () => {
    await expect(uploadBrandingImage('k', png, ops({ url: 'http://s/put' }))).rejects.toThrow(
      'no upload URL issued',
    );
    await expect(
      uploadBrandingImage('k', png, ops({ url: 'u', publicUrl: 'p' }, 403)),
    ).rejects.toThrow('upload failed: HTTP 403');
  });
});
