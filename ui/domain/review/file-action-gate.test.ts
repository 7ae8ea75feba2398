import { describe, expect, it } from 'vitest';
import { fileActionGate, previewTypeSet, type GateFacts } from './file-action-gate';

const types = previewTypeSet(null);
const base: GateFacts = {
  state: 'internal_pending_review',
  scanState: 'clean',
  containerState: null,
  size: 100,
  pairedRedactedId: null,
  legalHold: false,
  contentType: 'application/pdf',
};
const gate = (over: Partial<GateFacts>) => fileActionGate({ ...base, ...over }, types);
const reason = (v: { allowed: boolean; reason?: string }) => (v.allowed ? 'allowed' : v.reason);

describe('fileActionGate', () => {
  it.each<[string, Partial<GateFacts>, string, string]>([
    ['preview', { scanState: 'infected' }, 'file is infected — quarantined', 'quarantine'],
    [
      'preview',
      { scanState: 'error' },
      'virus scan failed — quarantined until re-scanned',
      'failed scan',
    ],
    ['preview', { state: 'discarded' }, 'file was discarded — no content to open', 'discarded'],
    ['preview', { size: 0 }, 'no stored bytes to open', 'empty'],
    ['preview', { scanState: 'pending' }, 'virus scan pending — not yet cleared', 'scanning'],
    [
      'preview',
      { containerState: 'exploding' },
      'container not yet expanded — preview its extracted items instead',
      'container',
    ],
    [
      'preview',
      { contentType: 'video/mp4' },
      "this file type can't be previewed here — download it to open it",
      'type',
    ],
    ['preview', { contentType: 'text/plain; charset=utf-8' }, 'allowed', 'parameters'],
    ['preview', { containerState: 'not_a_container' }, 'allowed', 'not a container'],
    ['redact', { size: 0 }, 'no content to redact', 'empty'],
    ['redact', { legalHold: true }, 'under legal hold — destructive changes are frozen', 'hold'],
    [
      'redact',
      { pairedRedactedId: 'r1' },
      'already redacted — this is the locked original; re-redact the artifact',
      'paired',
    ],
    [
      'redact',
      { state: 'withheld' },
      'file is withheld — not in the redaction workflow',
      'withheld',
    ],
    [
      'redact',
      { containerState: 'pending' },
      'container not yet expanded — redact its extracted items instead',
      'container',
    ],
    [
      'redact',
      { scanState: 'pending', legalHold: true },
      'virus scan pending — not yet cleared',
      'scan first',
    ],
    ['release', { size: 0 }, 'no stored bytes to release', 'empty'],
    [
      'release',
      { pairedRedactedId: 'r9' },
      'this is a locked original — release its paired redacted artifact (r9) instead',
      'paired',
    ],
    [
      'release',
      {},
      'not releasable: state "internal_pending_review" is not in {cleared, redacted}',
      'pending',
    ],
    ['release', { state: 'redacted' }, 'allowed', 'redacted'],
    ['rescan', { scanState: 'pending' }, 'a scan is already in progress', 'scanning'],
    ['clear', { scanState: 'pending' }, 'virus scan pending — not yet cleared', 'scanning'],
    ['clear', { size: 0 }, 'no stored bytes to open', 'empty'],
    [
      'clear',
      { scanState: 'pending', contentType: 'video/mp4' },
      'virus scan pending — not yet cleared',
      'scan block wins',
    ],
    ['clear', {}, 'allowed', 'clean'],
  ])('%s with %j → %s (%s)', (action, over, expected) => {
    const actions = gate(over) as unknown as Record<string, { allowed: boolean; reason?: string }>;
    expect(reason(actions[action]!)).toBe(expected);
  });

  it('keeps withholding open while the scan runs', () => {
    const actions = gate({ scanState: 'pending' });
    expect(actions.clear.allowed).toBe(false);
    expect(actions.open.allowed).toBe(true);
  });
});

describe('previewTypeSet', () => {
  it.each<[unknown, string, boolean]>([
    ['["Video/MP4 ", ""]', 'video/mp4', true],
    [{ types: ['image/tiff'] }, 'image/tiff', true],
    ['not json', 'application/pdf', true],
    ['not json', 'video/mp4', false],
  ])('%j has %s: %s', (stored, type, has) => {
    expect(previewTypeSet(stored).has(type)).toBe(has);
  });
});
