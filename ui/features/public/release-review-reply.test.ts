import { describe, expect, it } from 'vitest';
import { filesToShow, parseReleaseReview } from './release-review-reply';
import { releaseReviewLanguage, releaseReviewTexts } from './release-review-texts';

describe('review reply', () => {
  it('keeps only files with an id and an address', () => {
    const reply = parseReleaseReview(
      JSON.stringify({
        ready: true,
        files: [
          { fileId: 'f1', name: 'a.pdf', url: 'https://x/a', contentType: 'application/pdf' },
          { fileId: 'f2', name: 'no-url.pdf' },
          { url: 'https://x/no-id' },
          { fileId: 'f3', name: 'site', url: 'https://y', external: true },
          'junk',
        ],
        expiresIn: 600,
      }),
    );
    expect(reply.files.map((f) => f.fileId)).toEqual(['f1', 'f3']);
    expect(reply.files[1]?.external).toBe(true);
    expect(reply.files[0]?.external).toBe(false);
    expect(reply.expiresIn).toBe(600);
  });

  it('shows no files unless ready is exactly true', () => {
    const reply = parseReleaseReview(
      JSON.stringify({ ready: 'yes', files: [{ fileId: 'f', url: 'u' }] }),
    );
    expect(reply.ready).toBe(false);
    expect(filesToShow(reply)).toEqual([]);
  });

  it.each([[null], [''], ['not json'], ['[1]'], [42]])('fails on %j with "open failed"', (data) => {
    expect(() => parseReleaseReview(data)).toThrow('open failed');
  });
});

describe('review texts', () => {
  it('follows ?lang= and falls back to English', () => {
    expect(releaseReviewTexts(releaseReviewLanguage('?lang=es')).kicker).toBe(
      'Sus documentos entregados',
    );
    expect(releaseReviewTexts(releaseReviewLanguage('?lang=fr')).kicker).toBe(
      'Your released records',
    );
  });
});
