import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readImportedFile, startDraftFromFile } from './file-reading';
import { recognizeText } from './intake-backend';
import { emptyIntakeForm } from './intake-form';

const backend = vi.hoisted(() => ({
  answers: {} as Record<string, { data?: unknown; errors?: { message: string }[] }>,
  calls: [] as { op: string; args: Record<string, unknown> }[],
}));

vi.mock('../../../shared/data/client', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../../shared/data/client')>()),
  mutation: (name: string) => async (args: Record<string, unknown>) => {
    backend.calls.push({ op: name, args });
    return backend.answers[name] ?? { errors: [{ message: `unexpected ${name}` }] };
  },
}));

const pdf = (text = 'x') => new File([text], 'Scan/01.PDF', { type: '' });
const zone = 'America/New_York';

beforeEach(() => {
  backend.calls = [];
  backend.answers = {};
});
afterEach(() => vi.unstubAllGlobals());

describe('plain import of a PDF', () => {
  it('uses the text layer and never sends it to text recognition', async () => {
    const recognize = vi.fn(async () => 'ocr text');
    expect(
      await readImportedFile(pdf(), zone, { pdfText: async () => 'Layer text', recognize }),
    ).toEqual({ requestText: 'Layer text' });
    expect(recognize).not.toHaveBeenCalled();
  });

  it('sends an image-only PDF to text recognition', async () => {
    const recognize = vi.fn(async () => 'Recognised request');
    expect(await readImportedFile(pdf(), zone, { pdfText: async () => '', recognize })).toEqual({
      requestText: 'Recognised request',
    });
    expect(recognize).toHaveBeenCalledTimes(1);
  });

  it('fills nothing from another kind of file', async () => {
    const deps = { pdfText: vi.fn(), recognize: vi.fn() };
    expect(
      await readImportedFile(new File(['a,b'], 'list.csv', { type: 'text/csv' }), zone, deps),
    ).toEqual({});
    expect(deps.pdfText).not.toHaveBeenCalled();
  });
});

describe('text recognition', () => {
  it('signs, uploads with the answered type, then recognises', async () => {
    backend.answers.getIntakeOcrUploadUrl = {
      data: JSON.stringify({
        url: 'https://store.test/put',
        token: 'tok',
        contentType: 'application/x-scan',
      }),
    };
    backend.answers.ocrIntakeArtifact = { data: JSON.stringify({ text: 'Hello' }) };
    const put = vi.fn(async () => undefined);
    const file = pdf('abc');
    expect(await recognizeText(file, put)).toBe('Hello');
    expect(backend.calls.map((c) => c.args)).toEqual([
      { op: 'sign', size: 3 },
      { op: 'ocr', token: 'tok' },
    ]);
    expect(put).toHaveBeenCalledWith('https://store.test/put', file, {
      contentType: 'application/x-scan',
    });
  });

  it.each([
    [
      'no address issued',
      { data: JSON.stringify({ url: 'https://store.test/put' }) },
      200,
      'no OCR upload URL issued',
    ],
    [
      'signing refused without a message',
      { errors: [{ message: '' }] },
      200,
      'OCR upload URL failed',
    ],
    [
      'upload refused',
      { data: JSON.stringify({ url: 'https://store.test/put', token: 't' }) },
      403,
      'upload failed: HTTP 403',
    ],
  ])('%s', async (_name, signAnswer, status, message) => {
    backend.answers.getIntakeOcrUploadUrl = signAnswer;
    // The shared signed-address PUT refuses any status outside 2xx with this text.
    const put = vi.fn(async () => {
      if (status >= 300) throw new Error(`upload failed: HTTP ${status}`);
    });
    await expect(recognizeText(pdf(), put)).rejects.toThrow(message);
    expect(backend.calls.some((c) => c.op === 'ocrIntakeArtifact')).toBe(false);
  });
});

describe('AI intake draft', () => {
  const form = emptyIntakeForm(new Date(2026, 2, 10, 9, 0));
  const email = () =>
    new File(['From: a@b.org\n\nPlease send the 2025 budget.'], 'mail.eml', {
      type: 'message/rfc822',
    });

  it('fills the form from the draft and sends a path-free artifact', async () => {
    backend.answers.extractIntakeDraft = {
      data: JSON.stringify({
        id: 'd1',
        extractionJson: {
          v: 1,
          requesterName: 'Bo Li',
          requesterEmail: 'bo@x.org',
          subject: 'Budget',
          recordsSought: '2025 budget',
          requesterPhone: '555',
          dateReceived: '2026-01-01',
        },
      }),
    };
    const started = await startDraftFromFile(pdf(), 't1', form, {
      pdfText: async () => 'A readable text layer that is long enough to be used as it is.',
      recognize: vi.fn(),
    });
    expect(started).toMatchObject({
      kind: 'draft',
      draftId: 'd1',
      form: {
        requesterName: 'Bo Li',
        requesterEmail: 'bo@x.org',
        requestText: 'Budget\n2025 budget',
        channel: 'email',
        receivedDate: form.receivedDate,
      },
    });
    const args = backend.calls[0]?.args ?? {};
    expect(args).toMatchObject({
      kind: 'intake-draft',
      artifactText: 'A readable text layer that is long enough to be used as it is.',
    });
    expect(JSON.parse(String(args.artifactJson))).toMatchObject({
      name: 'Scan_01.PDF',
      channel: 'email',
      storageKey: expect.stringMatching(
        /^tenant\/t1\/intake\/draft\/\d+-[0-9a-z]{8}\/Scan_01\.PDF$/,
      ),
    });
  });

  it('puts the file text in when the backend skips the draft', async () => {
    backend.answers.extractIntakeDraft = { data: JSON.stringify({ skipped: true }) };
    const started = await startDraftFromFile(email(), 't1', form);
    expect(started.kind).toBe('declined');
    expect(started.form.requestText).toBe('From: a@b.org\n\nPlease send the 2025 budget.');
  });

  it('tries text recognition for an unreadable PDF and ignores its failure', async () => {
    backend.answers.extractIntakeDraft = { data: JSON.stringify({ skipped: true }) };
    const recognize = vi.fn(async () => {
      throw new Error('OCR failed');
    });
    const started = await startDraftFromFile(pdf(), 't1', form, {
      pdfText: async () => '',
      recognize,
    });
    expect(recognize).toHaveBeenCalled();
    expect(started.kind).toBe('declined');
  });

  it('refuses a large file before any call', async () => {
    const big = email();
    Object.defineProperty(big, 'size', { value: 8_388_609 });
    await expect(startDraftFromFile(big, 't1', form)).rejects.toThrow(
      'File too large for AI intake (8 MB). Use manual intake.',
    );
    expect(backend.calls).toEqual([]);
  });
});
