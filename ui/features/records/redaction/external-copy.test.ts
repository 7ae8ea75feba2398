import { describe, expect, it } from 'vitest';
import { ATTESTATION_STATEMENT, externalCopy, isVideo, type ExternalSave } from './external-copy';

const hash = 'a'.repeat(64);
const base: ExternalSave = {
  originalId: 'f1',
  originalName: 'report.docx',
  choice: {
    name: 'report-flat.pdf',
    type: 'application/pdf',
    bytes: new Uint8Array([1, 2]),
    contentHash: hash,
  },
  confirmed: true,
  tool: '  Scanner app ',
  sourceContentHash: 'b'.repeat(64),
};

describe('external black-out', () => {
  it.each([
    ['clip.MOV', '', true],
    ['scan.pdf', 'video/mp4', true],
    ['notes.txt', 'text/plain', false],
    ['stats.tsv', '', false],
  ])('%s (%s) is video: %s', (name, type, video) => {
    expect(isVideo(name, type)).toBe(video);
  });

  it('records the statement, the program and both hashes', () => {
    const copy = externalCopy(base);
    expect(copy.name).toBe('report (redacted).pdf');
    expect(copy.contentType).toBe('application/pdf');
    expect(copy.disposition).toEqual({
      v: 1,
      method: 'external-tool',
      contentRemovalVerifiedByProduct: false,
      attestation: { statement: ATTESTATION_STATEMENT, tool: 'Scanner app' },
      sourceContentHash: 'b'.repeat(64),
      redactedContentHash: hash,
    });
  });

  it.each([
    ['a video', { choice: { ...base.choice!, name: 'a.mp4' } }, 'video redaction is not supported'],
    ['nothing chosen', { choice: null }, 'the chosen redacted file is empty'],
    ['an empty file', { choice: { ...base.choice!, bytes: new Uint8Array() } }, 'is empty'],
    ['no confirmation', { confirmed: false }, 'attestation has not been confirmed'],
    ['no hash', { choice: { ...base.choice!, contentHash: '' } }, 'no content hash'],
  ])('refuses %s', (_what, change, message) => {
    expect(() => externalCopy({ ...base, ...change })).toThrow(message);
  });
});
