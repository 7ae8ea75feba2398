import { describe, expect, it } from 'vitest';
import {
  cutImportedText,
  draftSizeProblem,
  droppedKind,
  importSizeProblem,
  pdfPagesText,
} from './dropped-file';
import {
  draftArtifact,
  draftKey,
  formWithDraft,
  formWithoutDraft,
  readIntakeDraft,
} from './intake-draft';
import { emptyIntakeForm } from './intake-form';

describe('droppedKind', () => {
  it.each([
    [{ name: 'letter.PDF', type: '' }, 'pdf'],
    [{ name: 'scan', type: 'application/pdf' }, 'pdf'],
    [{ name: 'Fwd request.eml', type: '' }, 'email'],
    [{ name: 'msg', type: 'message/rfc822' }, 'email'],
    [{ name: 'notes.txt', type: 'text/plain' }, 'other'],
    [{ name: 'pdf', type: '' }, 'other'],
  ])('%o → %s', (file, kind) => {
    expect(droppedKind(file)).toBe(kind);
  });
});

describe('size limits', () => {
  const MiB = 1024 * 1024;
  it.each([
    [8 * MiB, null, null],
    [
      8 * MiB + 1,
      'File too large to import (8 MB). Enter it manually.',
      'File too large for AI intake (8 MB). Use manual intake.',
    ],
    [
      12.6 * MiB,
      'File too large to import (13 MB). Enter it manually.',
      'File too large for AI intake (13 MB). Use manual intake.',
    ],
  ])('%i bytes', (size, plain, ai) => {
    expect(importSizeProblem(size)).toBe(plain);
    expect(draftSizeProblem(size)).toBe(ai);
  });
});

describe('PDF text', () => {
  it('joins items with spaces, drops empty pages, joins pages with newlines', () => {
    expect(
      pdfPagesText([['Dear', 'Clerk,'], [], ['  ', ''], ['Please send', 'the minutes. ']]),
    ).toBe('Dear Clerk,\nPlease send the minutes.');
    expect(pdfPagesText([[], ['']])).toBe('');
  });

  it('cuts imported text to 200,000 characters', () => {
    expect(cutImportedText('x'.repeat(200_005))).toHaveLength(200_000);
  });
});

describe('intake draft', () => {
  it('reads leniently: empty texts absent, hints filtered, unknown cues dropped', () => {
    expect(
      readIntakeDraft(
        JSON.stringify({
          v: 1,
          requesterName: 'Ana',
          requesterEmail: '',
          subject: 'Permits',
          recordsSought: 'All 2025 permits',
          departmentHints: ['Building', '', 7],
          mediumCue: 'carrier pigeon',
          feeCue: 'waive',
        }),
      ),
    ).toEqual({
      requesterName: 'Ana',
      subject: 'Permits',
      recordsSought: 'All 2025 permits',
      departmentHints: ['Building'],
      feeCue: 'waive',
    });
    expect(readIntakeDraft('not json')).toEqual({ departmentHints: [] });
    expect(readIntakeDraft({ mediumCue: 'paper' }).mediumCue).toBe('paper');
  });

  it('fills name, e-mail, channel and text; never the phone, date or cues', () => {
    const before = {
      ...emptyIntakeForm(new Date(2026, 2, 10, 9, 0)),
      channel: 'phone',
      requesterEmail: 'kept@example.org',
    };
    const after = formWithDraft(
      before,
      readIntakeDraft({
        requesterName: 'Ana',
        subject: 'Permits',
        recordsSought: 'All of them',
        dateReceived: '2020-01-01',
        requesterPhone: '555',
      }),
    );
    expect(after).toEqual({
      ...before,
      requesterName: 'Ana',
      channel: 'email',
      requestText: 'Permits\nAll of them',
    });
  });

  it('puts the first 4,000 characters in only when the request text is empty', () => {
    const empty = emptyIntakeForm(new Date());
    expect(formWithoutDraft(empty, 'y'.repeat(5000)).requestText).toHaveLength(4000);
    expect(formWithoutDraft({ ...empty, requestText: 'typed' }, 'file text').requestText).toBe(
      'typed',
    );
  });

  it('describes the artifact with a path-free name', () => {
    const key = draftKey(1773151500000, () => 0.5);
    expect(key).toBe('1773151500000-iiiiiiii');
    expect(draftArtifact('..\\evil/../x.eml', 't1', key)).toEqual({
      name: '.._evil_.._x.eml',
      storageKey: 'tenant/t1/intake/draft/1773151500000-iiiiiiii/.._evil_.._x.eml',
      channel: 'email',
    });
    expect(draftArtifact('a'.repeat(300), 't1', key).name).toHaveLength(200);
  });
});
